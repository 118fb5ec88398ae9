#pragma once

#include <memory>

#include "game/model/invaderModel/InvaderVO.h"
#include "game/view/animatedElements/invaders/iInvaderAnimatable.h"
#include "platform/display/DisplayObjectContainer.h"

// One bird invader. The bird itself stays at its layer's origin and only its
// body moves, so the body's coordinates are stage coordinates and the model's
// start and target points can be used as they are.
class Bird : public platform::Sprite, public iInvaderAnimatable {
public:
    static constexpr int NUM_SIDES = 22;
    // In texture pixels: the bake shows them at the content scale.
    static constexpr double BODY_SIZE = 30;
    static constexpr double LINE_THICKNESS = 3;
    static constexpr double SUCCESS_SECONDS = 0.25;
    static constexpr double THWARTED_SECONDS = 1;
    static constexpr double THWARTED_ALPHA = 0.35;
    static constexpr double THWARTED_SCALE_Y = -0.5;
    // How far past the stage's edge a leaving bird goes, so none of it stays visible.
    static constexpr double OFF_STAGE_MARGIN = 100;

    explicit Bird(std::shared_ptr<BirdVO> birdVO);

    void seek() override;
    void success(Callback callback) override;
    void thwarted(Callback callback) override;

    const std::shared_ptr<BirdVO>& birdVO() const { return _birdVO; }
    const std::shared_ptr<platform::Sprite>& body() const { return _body; }

private:
    std::shared_ptr<BirdVO> _birdVO;
    std::shared_ptr<platform::Sprite> _body;
};
