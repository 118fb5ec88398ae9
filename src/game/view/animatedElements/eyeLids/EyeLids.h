#pragma once

#include <memory>

#include "framework/core/OrvaneSprite.h"
#include "game/view/animatedElements/eyeLids/Lid.h"

// The two lids over the top and bottom edges of the game screen. Open, each
// shows 30 points of lid; a blink closes them almost shut and opens them again.
class EyeLids : public OrvaneSprite {
public:
    static constexpr int NUM_LASHES = 12;
    // How much of each lid shows while open, in points.
    static constexpr double OPEN_SHOWING = 30;
    static constexpr double BLINK_AMOUNT = 0.95;
    static constexpr double BLINK_TIME = 0.25;

    EyeLids();

    void blink();
    // Moves the lids to an opening (0 open, 1 shut) over tweenTime seconds; with
    // yoyo they come back once. A yoyo that starts while the lids are partly
    // closed (blinks overlapping) ends with the lids going back to open.
    void aperture(double amount, double tweenTime = 0.2, bool yoyo = false);

    const LidPtr& topLid() const { return _topLid; }
    const LidPtr& bottomLid() const { return _bottomLid; }
    double openTopY() const { return _openTopY; }
    double openBottomY() const { return _openBottomY; }
    int screenCenterY() const { return _screenCenterY; }

private:
    static void moveLid(const LidPtr& lid, double targetY, double openY, double tweenTime, bool yoyo);

    LidPtr _bottomLid;
    LidPtr _topLid;
    double _openTopY = 0;
    double _openBottomY = 0;
    int _screenCenterY = 0;
};

using EyeLidsPtr = std::shared_ptr<EyeLids>;
