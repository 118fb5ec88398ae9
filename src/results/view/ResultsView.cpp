/*
 * Builds the results screen once, then fills and animates it when the results arrive. init lays
 * out empty labels, the star bar, two stands and the buttons; showResults needs those in place,
 * since it shifts them from where init put them and hangs the flowers over the stands. Button
 * presses leave as update events that carry their own type. Tweens hold only weak references in
 * their callbacks, and close ends them across the whole display tree before the base class closes
 * the view.
 */
#include "results/view/ResultsView.h"

#include <cmath>
#include <string>

#include "assets/Assets.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/core/OrvaneVO.h"
#include "framework/ui/Backgrounder.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "framework/utils/MathUtils.h"
#include "game/view/animatedElements/garden/Flower.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Button.h"
#include "platform/display/Quad.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "results/view/ResultsViewEvent.h"
#include "services/ads/AdMobService.h"

namespace {

// The baked circles of a stand, its shadow's included, are ours to release.
void queueBakedTextures(const platform::DisplayObjectContainer& container,
                        std::vector<platform::TexturePtr>& queue) {
    // Walks the tree depth first. An image gives up its texture and is not searched further; any
    // other container is searched in turn, so nested images are found too.
    for (const auto& child : container.children()) {
        if (auto* image = dynamic_cast<platform::Image*>(child.get())) {
            queue.push_back(image->texture());
        } else if (auto* inner = dynamic_cast<platform::DisplayObjectContainer*>(child.get())) {
            queueBakedTextures(*inner, queue);
        }
    }
}

// Every tween and delayed call aimed at the object or at anything inside it.
void endAnimationsOf(platform::DisplayObject& object) {
    // Tweens and delayed calls are dropped separately, first for the object itself and then for
    // its children, down to the leaves.
    platform::TweenKit::killTweensOf(&object);
    platform::Juggler::main().removeByTarget(platform::TweenTarget(&object));
    if (auto* container = dynamic_cast<platform::DisplayObjectContainer*>(&object))
        for (const auto& child : container->children()) endAnimationsOf(*child);
}

// A text that fades in while it drops into its resting place.
void dropIn(const std::shared_ptr<platform::DisplayObject>& object, double restY, double delay) {
    // Only the end values are given here, so the caller must first set alpha to 0 and lift the
    // object above restY.
    platform::TweenKit::to(
        object, ResultsView::FADE_TIME,
        {.props = {platform::TweenProp::alpha(1), platform::TweenProp::y(restY)}, .delay = delay});
}

}  // namespace

ResultsView::ResultsView() = default;

ResultsView::~ResultsView() = default;

std::shared_ptr<platform::Sprite> ResultsView::makeStand() {
    auto stand = DisplayObjectUtils::createCircleWithDropShadow(STAND_RADIUS, STAND_COLOR, 0x000000, 4, 0.785,
                                                                0.5, false);
    // Queued as soon as the stand is built, so each stand's textures are on the disposal list
    // before it is ever shown.
    queueBakedTextures(*stand, _textureDisposalQueue);
    return stand;
}

void ResultsView::init() {
    // Children added later draw over earlier ones: the background goes in first, and the flower
    // container last so that flowers lie above the stands.
    _backgrounder = platform::make<Backgrounder>(BACKGROUND_COLOR, "subtle");
    addChild(_backgrounder);

    _accuracyLabel = platform::make<platform::Label>("", "extraLargeLabelLightText");
    _longestStreakLabel = platform::make<platform::Label>("", "extraLargeLabelLightText");
    _flowLabel = platform::make<platform::Label>("", "extraLargeLabelLightText");
    addChild(_accuracyLabel);
    addChild(_longestStreakLabel);
    addChild(_flowLabel);

    _starBar = platform::make<StarBar>(3, 4, Assets::MANAGER.getTexture("starBase"),
                                       Assets::MANAGER.getTexture("starFill"));
    addChild(_starBar);

    _trophyStandOne = makeStand();
    addChild(_trophyStandOne);
    ImageUtils::position(_trophyStandOne, ImageUtils::BOTTOM_CENTER, 30);
    // The stands start at the same centred spot and move apart by equal amounts. At a width of 120
    // each moves 80, which leaves a gap of 40 between them.
    _trophyStandOne->setX(_trophyStandOne->x() - _trophyStandOne->width() / 1.5);

    _trophyStandTwo = makeStand();
    addChild(_trophyStandTwo);
    ImageUtils::position(_trophyStandTwo, ImageUtils::BOTTOM_CENTER, 30);
    _trophyStandTwo->setX(_trophyStandTwo->x() + _trophyStandTwo->width() / 1.5);

    const bool desktop = QuorvaleConsts::IS_WEB_MODE();
    // In web mode _shareIcon stays null, and the listener registration below relies on that.
    if (!desktop) {
        auto icon = Assets::MANAGER.getTexture("genericShareIcon");
        _shareIcon = platform::make<platform::Button>(icon, icon, icon);
        addChild(_shareIcon);
        ImageUtils::position(_shareIcon, ImageUtils::TOP_LEFT, 20);
    }

    _nextButton = platform::make<platform::TextButton>("Next", "standardButton");
    _nextButton->setFilter(std::make_shared<platform::DropShadowFilter>(3, 0.785, 0x000000, 0.35, 0, 0.5));
    addChild(_nextButton);
    ImageUtils::position(_nextButton, ImageUtils::BOTTOM_RIGHT, 15);

    _flowerContainer = platform::make<platform::Sprite>();
    addChild(_flowerContainer);

    // The buttons are children of this view and the registry is emptied when it
    // is disposed, so the handlers never run on a released view.
    _eventManager->addEventListener(
        _nextButton.get(), platform::EventType::TRIGGERED,
        [this](platform::Event&) { dispatchViewUpdate(ResultsViewEvent::NEXT_BUTTON_PRESSED); });
    if (_shareIcon)
        _eventManager->addEventListener(
            _shareIcon.get(), platform::EventType::TRIGGERED,
            [this](platform::Event&) { dispatchViewUpdate(ResultsViewEvent::SHARE_BUTTON_PRESSED); });

    if (!desktop) AdMobService::getInstance().showInterstitial();
}

int ResultsView::starFillPercent(double flowScore) {
    // Clamped before the conversion, so no score can overflow the integers.
    const double sixths = std::trunc(MathUtils::contrainNumberInRange(flowScore / 10 * 6, 0, 6));
    // A score of 7 gives 4.2 sixths, cut to 4, then 66.67 percent, cut to 66. A score of 0 gives
    // 0, which the last clamp raises to 1.
    const double percent = std::trunc(100 * sixths / 6);
    return static_cast<int>(MathUtils::contrainNumberInRange(percent, 1, 100));
}

double ResultsView::flowerScale(double finalWidth, double standWidth) {
    const int w = static_cast<int>(finalWidth);
    // With a width of 200 on a stand of 120 the scale is 120 / 200 * 0.85 = 0.51, so the flower
    // spans 102, or 85% of the stand. A stand width of 0 skips this branch, which would otherwise
    // scale the flower to nothing.
    if (standWidth > 0 && w / standWidth > 1) return standWidth / w * FLOWER_SCALE;
    return FLOWER_SCALE;
}

void ResultsView::showResults(const LevelResultsVO& results) {
    // The star bar is null until init has run, so an early call does nothing, as does one after
    // disposal.
    if (!_starBar || isDisposed()) return;

    // Each text is set before its label is positioned, because centring depends on the width of
    // the text.
    _accuracyLabel->setText("Accuracy: " + std::to_string(results.accuracyPercentage) + "%");
    ImageUtils::position(_accuracyLabel, ImageUtils::TOP_CENTER, 40);
    _longestStreakLabel->setText("Longest Streak: " + std::to_string(results.longestStreak));
    ImageUtils::position(_longestStreakLabel, ImageUtils::TOP_CENTER, 100);
    _flowLabel->setText("Flow: ");
    ImageUtils::position(_flowLabel, ImageUtils::TOP_CENTER, 160);
    ImageUtils::position(_starBar, ImageUtils::TOP_CENTER, 140);

    int numFlowers = 0;
    for (const FlowerVOPtr& flower : results.flowerData)
        if (flower) ++numFlowers;
    // Null entries are not counted. Adding the same width / 1.5 that init subtracted brings the
    // first stand back to the centre; this is a relative move, so it expects one call per init.
    if (numFlowers == 1) {
        // A single flower stands in the middle.
        _trophyStandOne->setX(_trophyStandOne->x() + _trophyStandOne->width() / 1.5);
        _trophyStandTwo->setVisible(false);
    }

    // The resting y is read before the label is lifted by DROP, as it is the tween's target. The
    // delays of 0, 0.2 and 0.4 overlap the 0.5 second fades, so the lines arrive as a cascade.
    const double accuracyY = _accuracyLabel->y();
    _accuracyLabel->setAlpha(0);
    _accuracyLabel->setY(accuracyY - DROP);
    dropIn(_accuracyLabel, accuracyY, 0);

    const double streakY = _longestStreakLabel->y();
    _longestStreakLabel->setAlpha(0);
    _longestStreakLabel->setY(streakY - DROP);
    dropIn(_longestStreakLabel, streakY, 0.2);

    // "Flow: " and the stars share one line in the middle.
    const double flowY = _flowLabel->y();
    // The label gives up half the bar's width on the left, and the bar moves right by the same
    // amount less 35, which draws the two closer together.
    _flowLabel->setX(_flowLabel->x() - _starBar->width() / 2);
    _flowLabel->setAlpha(0);
    _flowLabel->setY(flowY - DROP);
    dropIn(_flowLabel, flowY, 0.4);

    const double barHeight = _starBar->height();
    _starBar->setX(_starBar->x() + _starBar->width() / 2 - 35);
    _starBar->setAlpha(0);
    _starBar->setY(_starBar->y() - (DROP + barHeight / 2));
    // Worked out now and captured by value, so the callback does not depend on the results
    // reference still being valid.
    const int percent = starFillPercent(results.flowScore);
    // The bar is the tween's target: its disposal drops the tween and this call.
    std::weak_ptr<StarBar> weakBar = _starBar;
    platform::TweenKit::to(
        _starBar, FADE_TIME,
        {.props = {platform::TweenProp::alpha(1), platform::TweenProp::y(flowY - barHeight / 2)},
         .delay = 0.4,
         .onComplete = [weakBar, percent] {
             if (auto bar = weakBar.lock()) bar->showResults(percent);
         }});

    // Both stands are built alike, so the first one's width serves for every flower.
    const double standWidth = _trophyStandOne->width();
    bool first = true;
    for (const FlowerVOPtr& flowerVO : results.flowerData) {
        if (!flowerVO) continue;
        auto flower = platform::make<Flower>(flowerVO);
        // Uses finalWidth() rather than the current width, because the growth is only replayed
        // later.
        flower->setScale(flowerScale(flower->finalWidth(), standWidth));
        _flowerContainer->addChild(flower);
        // The first flower present takes the first stand and any after it the second. Null entries
        // are skipped before the flag changes, so they never use up a stand.
        const auto& stand = first ? _trophyStandOne : _trophyStandTwo;
        flower->setPosition(stand->x() + stand->width() / 2, stand->y() + stand->height() / 2);
        first = false;

        flower->setAlpha(0);
        std::weak_ptr<Flower> weakFlower = flower;
        // The fade ends 0.6 + 0.5 = 1.1 seconds in, and only then does the growth replay. A strong
        // capture would let the tween keep its own flower alive.
        platform::TweenKit::to(
            flower, FADE_TIME,
            {.props = {platform::TweenProp::alpha(1)}, .delay = FLOWER_DELAY, .onComplete = [weakFlower] {
                 if (auto f = weakFlower.lock()) f->replay();
             }});
    }
}

std::vector<Flower*> ResultsView::flowers() const {
    // The pointers are borrowed from the container and hold only while it keeps the flowers.
    // Before init the list is empty.
    std::vector<Flower*> found;
    if (!_flowerContainer) return found;
    for (const auto& child : _flowerContainer->children())
        if (auto* flower = dynamic_cast<Flower*>(child.get())) found.push_back(flower);
    return found;
}

void ResultsView::disposeFlowers() {
    for (Flower* flower : flowers()) flower->disposeTextures();
}

void ResultsView::dispatchViewUpdate(const char* type) {
    // Both buttons share one event type; listeners tell them apart by the type inside the payload.
    dispatchEventWith(ResultsViewEvent::UPDATE, true, std::make_shared<OrvaneVO>(type));
}

void ResultsView::endAnimations() {
    // Starts at the view itself, so a tween on the whole screen ends along with those of its
    // children.
    endAnimationsOf(*this);
}

void ResultsView::close() {
    // Next may come during the fade-in: nothing started here may run on into
    // released flowers or a disposed star bar.
    endAnimations();
    OrvaneView::close();
}
