/*
 * Turns coherence changes into short pop-up texts, all played on one label that is reused rather
 * than rebuilt. setCoherence picks the text and showAffirmation plays it: it resets the label,
 * lays out and centres the new text, then runs a grow tween whose completion starts the fade. A
 * new text therefore cuts off the one still showing, and the last call in a frame wins.
 */
#include "game/view/animatedElements/Affirmations.h"

#include "framework/utils/ImageUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/render/GpuPrewarm.h"

Affirmations::Affirmations() : _label(platform::make<platform::Label>("", STYLE_NAME)) {
    _label->setAlpha(0);
    _label->setVisible(false);
    addChild(_label);
}

// The labels are made on the first call only; a later call goes over the same three again.
int Affirmations::uploadTextures() {
    if (_readyTexts.empty())
        for (const char* text : {FLOW_UP, FLOW_DOWN, PERFECT_FLOW})
            _readyTexts.push_back(platform::make<platform::Label>(text, STYLE_NAME));
    int sent = 0;
    for (const auto& label : _readyTexts) sent += platform::uploadTextures(*label);
    return sent;
}

// The ready labels are outside the display tree, so the sprite's own disposal would not reach them
// and they are disposed by hand.
void Affirmations::dispose() {
    if (isDisposed()) return;
    for (const auto& label : _readyTexts) label->dispose();
    _readyTexts.clear();
    platform::Sprite::dispose();
}

// The tweens are killed first, or a text cut off midway would go on moving and fading the label
// under its successor.
void Affirmations::reset() {
    platform::TweenKit::killTweensOf(_label);
    _label->setAlpha(0);
    _label->setVisible(false);
    _label->setPosition(0, 0);
    _label->setScale(1);
}

void Affirmations::showAffirmation(const std::string& message, bool positive) {
    reset();

    _label->setText(message);
    _label->setVisible(true);
    // Forces the layout now, because the width and height are read straight after.
    _label->validate();
    // Measured at scale 1, so the pivot lands on the text's true centre and
    // the text grows about it.
    _label->setPivotX(_label->width() / 2);
    _label->setPivotY(_label->height() / 2);
    ImageUtils::position(_label, ImageUtils::CENTER);
    _label->setScale(START_SCALE);

    // The filter stays on the label between texts, so praise has to clear the red left by an
    // earlier "-1 FLOW :(".
    if (positive) {
        _label->setFilter(nullptr);
    } else {
        auto red = std::make_shared<platform::ColorMatrixFilter>();
        red->tint(NEGATIVE_TINT, 1.0);
        _label->setFilter(red);
    }

    // The label is ours; the tweens only hold it weakly, and a disposed label
    // drops its tweens without calling back.
    std::weak_ptr<platform::Label> weakLabel = _label;
    // The text shows for one second in all: 0.75 s growing while it sinks 175 below the centre,
    // then 0.25 s fading while its middle rises to y 0.
    platform::TweenKit::to(_label, GROW_SECONDS,
                           {.props = {platform::TweenProp::alpha(1), platform::TweenProp::scale(1),
                                      platform::TweenProp::y(_label->y() + SINK_DISTANCE)},
                            .ease = platform::Ease::quadOut,
                            .onComplete = [weakLabel] {
                                auto label = weakLabel.lock();
                                if (!label) return;
                                platform::TweenKit::to(
                                    label, FADE_SECONDS,
                                    {.props = {platform::TweenProp::alpha(0), platform::TweenProp::y(0)},
                                     .onComplete = [weakLabel] {
                                         if (auto l = weakLabel.lock()) l->setVisible(false);
                                     }});
                            }});
}

// A jump of several levels counts as one rise or one drop. The count can go below zero: levels 1,
// 2 earn a "+1 FLOW" and leave 0, a drop to 1 makes it -1, and three more rises are then needed to
// reach 2.
void Affirmations::setCoherence(int level) {
    if (level > _coherenceLevel) {
        ++_riseCount;
        if (_riseCount == RISES_PER_AFFIRMATION) {
            showAffirmation(FLOW_UP, true);
            _riseCount = 0;
        }
    } else if (level < _coherenceLevel) {
        --_riseCount;
        showAffirmation(FLOW_DOWN, false);
    }
    _coherenceLevel = level;
    // Last, so it replaces a "+1 FLOW" earned by the same rise.
    if (level == PERFECT_LEVEL) showAffirmation(PERFECT_FLOW, true);
}
