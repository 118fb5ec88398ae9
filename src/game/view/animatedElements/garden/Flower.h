#pragma once

#include <memory>
#include <vector>

#include "framework/events/EventManager.h"
#include "game/model/gardenModel/FlowerVO.h"
#include "game/view/animatedElements/garden/Petal.h"
#include "game/view/animatedElements/garden/Receptacle.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite3D.h"

// A drawn flower: up to three rows of curled petals around a receptacle. It
// grows a step at a time (rows open, petals uncurl and widen), can jump to its
// final or start pose, and can replay its whole growth one step per frame.
//
//   auto flower = platform::make<Flower>(flowerVO);
//   flower->setScale(tileSize / flower->finalWidth());
//   flower->replay();
//   ...
//   flower->disposeTextures();
class Flower : public platform::Sprite {
public:
    static constexpr int kMaxRows = 3;
    static constexpr double kReplayTweenTime = 0.01;
    // The replay waits this long before its first step.
    static constexpr double kReplayDelay = 0.1;
    static constexpr double kReplayBendAmount = 0.1;

    explicit Flower(FlowerVOPtr flowerVO);
    ~Flower() override;

    void grow(double bendAmount, double tweenTime);
    void showFinal();
    void revert();
    // The width of the final pose; leaves the flower in the start pose.
    double finalWidth();
    // Nothing once the flower's textures are released.
    void replay();
    void disposeTextures();
    bool isReleased() const { return _released; }
    // Sends the rows still to open to the GPU (the rows shown are in the display
    // tree, which the scene sends whole); returns how many pictures were sent.
    int uploadSpareRows();
    void dispose() override;

    int petalRowCount() const { return _petalRowCount; }
    const std::shared_ptr<platform::Sprite3D>& petalContainer() const { return _petalContainer; }
    const std::shared_ptr<Receptacle>& receptacle() const { return _receptacle; }
    const FlowerVOPtr& flowerVO() const { return _flowerVO; }
    // The petal at a place in the petal container, oldest first.
    Petal* petalAt(int index) const;
    int numPetals() const;

private:
    using PetalRow = std::vector<std::shared_ptr<Petal>>;
    PetalRow bakePetalRow() const;
    void makePetalRow(double angleOffset);
    void onReplayFrame(double passedTime);

    FlowerVOPtr _flowerVO;
    std::shared_ptr<platform::Sprite3D> _petalContainer;
    std::shared_ptr<Receptacle> _receptacle;
    int _petalRowCount = 0;
    // The rows growth may still open, baked with the flower: a row baked when it
    // opens would send its pictures to the GPU in the middle of a level.
    std::vector<PetalRow> _spareRows;
    double _timeSinceReplay = 0;
    bool _released = false;
    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
};
