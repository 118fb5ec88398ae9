#include "rings/Wendrilla.h"

Wendrilla::Wendrilla(bool randomize)
    : _data(std::make_unique<WendrillaData>(randomize)), _ringContainer(platform::make<platform::Sprite>()) {
    for (const auto& vo : _data->coloredRingsVOs()) {
        auto ring = platform::make<ColoredRing>(vo);
        _ringContainer->addChild(ring);
        _rings.push_back(std::move(ring));
    }
    addChild(_ringContainer);
}

void Wendrilla::onMade() {
    // Both listeners sit on this object and go with close or with its registry,
    // so capturing this is safe.
    _eventManager->addEventListener(this, platform::EventType::ENTER_FRAME, [this](platform::Event& e) {
        if (auto* frame = dynamic_cast<platform::EnterFrameEvent*>(&e)) onEnterFrame(frame->passedTime());
    });
    _eventManager->addEventListener(this, platform::EventType::KEY_DOWN, [this](platform::Event& e) {
        auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
        if (key && key->keyCode() == LEFT_ARROW_KEY_CODE) ripple();
    });
}

Wendrilla::~Wendrilla() = default;

void Wendrilla::close() {
    _eventManager->removeAllListeners();
}

void Wendrilla::onEnterFrame(double passedTime) {
    // The accumulator starts full, so the first frame ripples; what a long frame
    // overshoots is dropped rather than carried into the next period.
    _timeAccumulator += passedTime;
    if (_timeAccumulator > ANIMATION_TIME) {
        ripple();
        _timeAccumulator = 0;
    }
}

void Wendrilla::ripple() {
    for (std::size_t i = 0; i < _rings.size(); ++i)
        _rings[i]->simpleRipple(RIPPLE_STEP * static_cast<double>(i), RIPPLE_STEP);
}
