/*
 * Shows a backdrop with a centred caption and turns key presses and taps into level choices. Both
 * inputs end in one method, which sends the level upward as a bubbling update.
 */
#include "levelSelector/LevelSelectorView.h"

#include "framework/events/OrvaneEvent.h"
#include "framework/ui/Backgrounder.h"
#include "framework/utils/ImageUtils.h"
#include "platform/events/Event.h"
#include "platform/events/TouchEvent.h"
#include "platform/ui/Label.h"

void LevelSelectorView::init() {
    addChild(platform::make<Backgrounder>(BACKGROUND_COLOR, VignetteMode::SUBTLE));
    auto caption = platform::make<platform::Label>(CAPTION, "largeLabel");
    addChild(caption);
    ImageUtils::position(caption, ImageUtils::CENTER);

    // The handlers' targets are this view and its registry is emptied when it
    // is disposed, so they may hold `this`.
    _eventManager->addEventListener(this, platform::EventType::KEY_DOWN, [this](platform::Event& e) {
        auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
        if (!key) return;
        const int code = key->keyCode();
        // The digits' codes are consecutive, so '3' less '0' gives level 3; 0 and 9 fall outside
        // and are ignored.
        if (code >= '1' && code <= '8')
            choose(code - '0');
        else if (code == '\r')
            choose(1);
    });
    _eventManager->addEventListener(this, platform::EventType::TOUCH, [this](platform::Event& e) {
        auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
        // Only the end of a touch counts, so one tap makes one choice and not a second one when
        // the finger goes down.
        if (touch && touch->getTouch(this, platform::TouchPhase::Ended)) choose(1);
    });
}

void LevelSelectorView::choose(int level) {
    auto vo = std::make_shared<LevelChosenVO>(LEVEL_SELECTED);
    vo->level = level;
    dispatchEventWith(OrvaneEvent::UPDATE, true, vo);
}
