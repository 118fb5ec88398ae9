/*
 * Builds the rings of dots once, then animates them whenever processFrequency reports a value, in
 * the way the current mode selects. Whole-ring effects tween the ring sprite itself, while colour
 * and blink effects open the ring, change single dots and flatten it again. Splashed rings are
 * turned back to white by a delayed call that keeps renewing itself until disposal. Some
 * animations run on TweenKit and others on the shared Juggler, which dispose empties for everyone,
 * so the torus must go before anything new is scheduled there.
 */
#include "game/view/animatedElements/HalfToneTorus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/utils/ColorUtils.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/MathUtils.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Random.h"
#include "platform/display/Quad.h"
#include "platform/events/Event.h"

using platform::Juggler;
using platform::TweenKit;
using platform::TweenProp;

namespace {

std::uint32_t randomColorInt() {
    return static_cast<std::uint32_t>(0xFFFFFF * platform::randomNumber());
}

}  // namespace

// Negative counts become 0, which gives a torus without rings. The radii and the whitening slots
// are both sized from that corrected ring count, so an index into the rings is valid in all three
// lists.
HalfToneTorus::HalfToneTorus(int torusRadius, int numRings, int numDotsPerRing, double dotRadiusMax,
                             double dotRadiusMin, std::uint32_t dotColor, double ringPadding)
    : _torusRadius(torusRadius),
      _numRings(std::max(0, numRings)),
      _numDotsPerRing(std::max(0, numDotsPerRing)),
      _dotRadiusMax(dotRadiusMax),
      _dotRadiusMin(dotRadiusMin),
      _dotColor(dotColor),
      _ringPadding(ringPadding),
      _dotRadii(dotRadii(_numRings, dotRadiusMax, dotRadiusMin)),
      _ringContainer(platform::make<platform::Sprite>()),
      _whitenings(_numRings) {
    for (int i = 0; i < _numRings; ++i) {
        const double radius = _torusRadius + _ringPadding * i;
        const double d = _dotRadii[i];
        // Small dots are squashed across the ring into short strokes.
        const double squash = std::min(1.0, d / _dotRadiusMax * 1.9);
        auto ring =
            DisplayObjectUtils::createDottedEllipse(radius, radius, _numDotsPerRing, d, _dotColor,
                                                    DisplayObjectUtils::NaN, squash, &_textureDisposalQueue);
        ring->flatten();
        _ringContainer->addChild(ring);
        _rings.push_back(std::move(ring));
    }
    addChild(_ringContainer);
    _ringContainer->setTouchable(false);
}

void HalfToneTorus::onMade() {
    // The registry is emptied by this sprite's disposal, so the handler never outlives it.
    _eventManager->addEventListener(this, platform::EventType::ENTER_FRAME, [this](platform::Event& e) {
        if (auto* frame = dynamic_cast<platform::EnterFrameEvent*>(&e)) onEnterFrame(frame->passedTime());
    });
}

HalfToneTorus::~HalfToneTorus() = default;

// A benchmark of 500 gives 3; 1000 would give 1.5 and is raised to 2; 100 would give 15 and is
// lowered to 5. Infinity stands in for an unusable benchmark, so it also ends at 5 without a
// division by zero.
double HalfToneTorus::renderingRatio(int benchmark) {
    const double ratio = benchmark > 0 ? 1500.0 / benchmark : std::numeric_limits<double>::infinity();
    return MathUtils::contrainNumberInRange(ratio, 2, 5);
}

// Ratio 2 gives 11 rings of 60 dots, radii 2 to 7 and a spacing of 16; ratio 5 gives 5 rings of 24
// dots, radii 5 to 17.5 and a spacing of 40. Both bands are 160 wide from first ring to last, so
// the slower device draws far fewer dots over the same area.
std::shared_ptr<HalfToneTorus> HalfToneTorus::createForRatio(int torusRadius, double ratio) {
    return platform::make<HalfToneTorus>(torusRadius, static_cast<int>(std::ceil(21 / ratio)),
                                         static_cast<int>(120 / ratio), 3.5 * ratio, 1 * ratio, 0xFFFFFF,
                                         8 * ratio);
}

// Five rings from 5 to 17.5 rise in steps of 6.25: 5, 11.25, 17.5, 11.25, 5. An even count has no
// middle ring and ends one step above the minimum: four rings from 2 to 10 give 2, 6, 10, 6.
std::vector<double> HalfToneTorus::dotRadii(int numRings, double dotRadiusMax, double dotRadiusMin) {
    std::vector<double> radii;
    if (numRings <= 0) return radii;
    // A single ring has no rise: it keeps the smallest radius.
    const int halfRings = numRings / 2;
    const double step = halfRings > 0 ? (dotRadiusMax - dotRadiusMin) / halfRings : 0;
    const int firstFalling = numRings % 2 == 0 ? numRings / 2 + 1 : (numRings + 1) / 2;
    // Starts one step below the minimum because the loop adds the step before it stores the
    // radius.
    double d = dotRadiusMin - step;
    for (int i = 0; i < numRings; ++i) {
        d += i >= firstFalling ? -step : step;
        if (d < 1) {
            d = std::ceil(d);
        } else if (d > dotRadiusMax) {
            d = dotRadiusMax;
        }
        radii.push_back(d);
    }
    return radii;
}

// Until the first period has passed the splash colour is black. The time beyond the period is
// dropped, so a change comes on the first frame after three seconds.
void HalfToneTorus::onEnterFrame(double passedTime) {
    _colorTimePassed += passedTime;
    if (_colorTimePassed > COLOR_PERIOD) {
        _randomColor = randomColorInt();
        _colorTimePassed = 0;
    }
}

// Reports that arrive after disposal are dropped, so they put nothing into the scheduler that
// dispose has emptied. Modes 8 to 10 combine the single effects, and a mode outside 1 to 10 starts
// nothing.
void HalfToneTorus::processFrequency(double value) {
    if (isDisposed()) return;
    switch (_mode) {
        case 1:
            alphaCascade();
            break;
        case 2:
            scaleCascade(value);
            break;
        case 3:
            colorSplash(value);
            break;
        case 4:
            greySplash();
            break;
        case 5:
            negativeScale(value);
            break;
        case 6:
            blink();
            break;
        case 7:
            spin(value);
            break;
        case 8:
            alphaCascade();
            colorSplash(value);
            spin(value);
            break;
        case 9:
            greySplash();
            spin(value);
            break;
        case 10:
            negativeScale(value);
            colorSplash(value);
            break;
        default:
            break;
    }
}

int HalfToneTorus::innerRings(double fraction) const {
    return std::min(_numRings, static_cast<int>(fraction * _numRings));
}

// With 11 rings the choice falls on rings 0 to 5. A torus of one ring has no inner ring by this
// count (0.6 is cut to 0), so callers must handle -1.
int HalfToneTorus::randomInnerRing() const {
    const int count = innerRings(0.6);
    if (count <= 0) return -1;
    return std::min(count - 1, static_cast<int>(platform::randomNumber() * count));
}

// Expects each dot to be a container with its picture as first child and gives null for anything
// else. The indexes are not checked here.
platform::Image* HalfToneTorus::dotPicture(int ringIndex, int dotIndex) const {
    auto* dot = dynamic_cast<platform::DisplayObjectContainer*>(_rings[ringIndex]->getChildAt(dotIndex));
    return dot ? dynamic_cast<platform::Image*>(dot->getChildAt(0)) : nullptr;
}

// Each ring starts 0.1 s after the one inside it, fades out in 0.25 s and then jumps back to full
// alpha. With 11 rings the wave lasts 1.25 s.
void HalfToneTorus::alphaCascade() {
    for (int i = 0; i < _numRings; ++i) {
        platform::Sprite* ring = _rings[i].get();
        // The completion step only runs while the ring lives.
        TweenKit::to(
            _rings[i], 0.25,
            {.props = {TweenProp::alpha(0)}, .delay = 0.1 * i, .onComplete = [ring] { ring->setAlpha(1); }});
    }
}

// A value of 5 swells each ring to 1.5 times its size and back, half a second each way.
void HalfToneTorus::scaleCascade(double value) {
    for (int i = 0; i < _numRings; ++i) {
        std::weak_ptr<platform::Sprite> weakRing = _rings[i];
        TweenKit::to(
            _rings[i], 0.5,
            {.props = {TweenProp::scale(1 + value / 10)}, .delay = 0.1 * i, .onComplete = [weakRing] {
                 if (auto ring = weakRing.lock()) TweenKit::to(ring, 0.5, {.props = {TweenProp::scale(1)}});
             }});
    }
}

void HalfToneTorus::colorSplash(double value) {
    const int index = randomInnerRing();
    if (index < 0) return;
    // The value is the share of the way to the splash colour: 0 keeps each dot's colour and 1
    // replaces it. Dots start from the colour they have now, so repeated splashes of a ring add
    // up.
    const double progress = MathUtils::contrainNumberInRange(value, 0, 1);
    _rings[index]->unflatten();
    for (int k = 0; k < _numDotsPerRing; ++k) {
        if (auto* picture = dotPicture(index, k))
            picture->setColor(ColorUtils::interpolateColor(picture->color(), _randomColor, progress));
    }
    _rings[index]->flatten();
    startWhitening(index, WHITENING_DELAY);
}

void HalfToneTorus::greySplash() {
    const int index = randomInnerRing();
    if (index < 0) return;
    _rings[index]->unflatten();
    for (int k = 0; k < _numDotsPerRing; ++k) {
        if (auto* picture = dotPicture(index, k))
            picture->setColor(ColorUtils::HEXtoGreyScale(randomColorInt()));
    }
    _rings[index]->flatten();
    startWhitening(index, WHITENING_DELAY);
}

// At most one whitening waits per ring. When whiten calls this, the handle being replaced is that
// of the call now running.
void HalfToneTorus::startWhitening(int ringIndex, double delay) {
    if (auto& pending = _whitenings[ringIndex]) pending->cancel();
    // Targets the ring, so the ring's disposal (or the scheduler's purge) drops it unrun.
    _whitenings[ringIndex] = Juggler::main().delayCall([this, ringIndex] { whiten(ringIndex); }, delay,
                                                       platform::TweenTarget(_rings[ringIndex]));
}

void HalfToneTorus::whiten(int ringIndex) {
    auto& ring = _rings[ringIndex];
    ring->unflatten();
    // The first pass picks a dot for certain and each later one with a chance of one half; the
    // same dot may come up twice. A ring of 60 dots thus gets about 30 picks, and the dots left
    // coloured wait for later rounds.
    for (int k = 1; k < _numDotsPerRing; ++k) {
        if (k > 1 && platform::randomNumber() >= 0.5) continue;
        const int dot =
            std::min(_numDotsPerRing - 1, static_cast<int>(platform::randomNumber() * _numDotsPerRing));
        auto* picture = dotPicture(ringIndex, dot);
        if (picture && picture->color() != 0xFFFFFF) picture->setColor(0xFFFFFF);
    }
    ring->flatten();
    startWhitening(ringIndex, WHITENING_PERIOD);
}

// The negative scales mirror the ring through its centre, by up to the reported value on each axis
// separately. The starts are 0.25 s apart, and each ring jumps back to scale 1 at the end.
void HalfToneTorus::negativeScale(double value) {
    double delay = 0;
    const int count = innerRings(0.7);
    for (int i = 0; i < count; ++i) {
        const auto& ring = _rings[i];
        // A ring still flipping from an earlier report is left alone and gives its slot to the next.
        if (TweenKit::isTweening(ring)) continue;
        const double sx = -(platform::randomNumber() * value);
        const double sy = -(platform::randomNumber() * value);
        platform::Sprite* raw = ring.get();
        TweenKit::to(
            ring, 1.75,
            {.props = {TweenProp::scaleX(sx), TweenProp::scaleY(sy)}, .delay = delay, .onComplete = [raw] {
                 TweenKit::killTweensOf(raw);
                 raw->setScale(1);
             }});
        delay += 0.25;
    }
}

void HalfToneTorus::blink() {
    const int index = randomInnerRing();
    if (index < 0) return;
    // Every second, third or fourth dot blinks. The ring stays open meanwhile, since a flattened
    // ring would not show its dots' changing alpha.
    const int divider = static_cast<int>(MathUtils::getRandomNumberInRange(2, 4, true));
    std::weak_ptr<platform::Sprite> weakRing = _rings[index];
    _rings[index]->unflatten();
    for (int k = 0; k < _numDotsPerRing; k += divider) {
        auto* picture = dotPicture(index, k);
        if (!picture) continue;
        auto fade = Juggler::main().tween(picture, 0.1, {TweenProp::alpha(0)});
        fade->setOnComplete([picture, weakRing] {
            auto back = Juggler::main().tween(picture, 0.1, {TweenProp::alpha(1)});
            back->setOnComplete([weakRing] {
                if (auto ring = weakRing.lock()) ring->flatten();
            });
        });
    }
}

void HalfToneTorus::spin(double value) {
    const int count = innerRings(0.7);
    for (int i = 0; i < count; ++i) {
        platform::Sprite* ring = _rings[i].get();
        // On screen (y down) a positive turn is clockwise.
        const double turn = (i % 2 == 0 ? 1 : -1) * value / 250;
        // The alpha tween is only a 0.1 s clock: its updates do the turning. A value of 10 adds
        // 0.04 radians per update, so six updates turn the ring by 0.24. Neighbouring rings turn
        // opposite ways, and nothing turns them back.
        auto tween = Juggler::main().tween(_rings[i], 0.1, {TweenProp::alpha(1)});
        tween->setOnUpdate([ring, turn] { ring->setRotation(ring->rotation() + turn); });
    }
}

// The early return also protects other users of the scheduler: without it, a second disposal would
// purge calls registered since the first.
void HalfToneTorus::dispose() {
    if (isDisposed()) return;
    OrvaneSprite::dispose();
    for (auto& whitening : _whitenings) whitening = nullptr;
    Juggler::main().purge();
}
