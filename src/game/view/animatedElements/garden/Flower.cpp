/*
 * Builds a flower from rows of petals around a receptacle and drives its growth. Rows that growth
 * may still open wait in a spare list outside the display tree, and makePetalRow moves them into
 * the petal container one at a time. A petal's name holds its row number, which is how grow tells
 * the newest row from older ones. Upload, release and disposal have to visit the spare rows
 * separately.
 */
#include "game/view/animatedElements/garden/Flower.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "framework/utils/ImageUtils.h"
#include "framework/utils/MathUtils.h"
#include "platform/events/Event.h"
#include "platform/render/GpuPrewarm.h"

Flower::Flower(FlowerVOPtr flowerVO) : _flowerVO(std::move(flowerVO)) {
    _petalContainer = platform::make<platform::Sprite3D>();
    addChild(_petalContainer);
    makePetalRow(0);
    // Growth opens a further row while the rows are fewer than the rain level (and the most a
    // flower has): those rows are baked now, in the order growth opens them.
    const int rows = std::min(_flowerVO ? _flowerVO->rainLevel : 0, kMaxRows);
    // One row is open by now, so the loop starts at 1: a rain level of 3 or 5 bakes two spare
    // rows, a level of 0 or 1 bakes none.
    for (int row = _petalRowCount; row < rows; ++row) _spareRows.push_back(bakePetalRow());
    _receptacle = platform::make<Receptacle>(_flowerVO ? _flowerVO->receptacleVO : nullptr);
    addChild(_receptacle);
    ImageUtils::centerRegistrationPoint(_receptacle);
}

Flower::~Flower() = default;

int Flower::numPetals() const {
    return _petalContainer->numChildren();
}

Petal* Flower::petalAt(int index) const {
    return dynamic_cast<Petal*>(_petalContainer->getChildAt(index));
}

Flower::PetalRow Flower::bakePetalRow() const {
    PetalRow row;
    const int count = _flowerVO ? _flowerVO->numPetals : 0;
    for (int i = 0; i < count; ++i) row.push_back(platform::make<Petal>(_flowerVO));
    return row;
}

void Flower::makePetalRow(double angleOffset) {
    PetalRow row;
    if (!_spareRows.empty()) {
        row = std::move(_spareRows.front());
        _spareRows.erase(_spareRows.begin());
    } else {
        row = bakePetalRow();
    }
    const int count = static_cast<int>(row.size());
    const double radius = _flowerVO && _flowerVO->receptacleVO ? _flowerVO->receptacleVO->radius / 2.0 : 0;
    // Counted before the empty check, so a row without petals still counts; the new count also
    // becomes the name of this row's petals.
    ++_petalRowCount;
    if (count <= 0) return;
    // Four petals with no offset stand at 0, 90, 180 and 270 degrees, each turned by its own
    // angle.
    const double step = 2 * std::numbers::pi / count;
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<Petal>& petal = row[i];
        const double angle = step * i + angleOffset;
        petal->setX(std::cos(angle) * radius);
        petal->setY(std::sin(angle) * radius);
        petal->setRotation(angle);
        petal->setPivotX(petal->pivotX() + radius);
        petal->setPivotY(petal->pivotY() - radius);
        petal->setName(std::to_string(_petalRowCount));
        _petalContainer->addChild(petal);
    }
}

void Flower::grow(double bendAmount, double tweenTime) {
    // Taken before the loop, so petals of a row opened in this step first grow in the next one.
    const int n = numPetals();
    int rows = _petalRowCount;
    const int rainLevel = _flowerVO ? _flowerVO->rainLevel : 0;
    for (int i = 0; i < n; ++i) {
        Petal* petal = petalAt(i);
        if (!petal) continue;
        if (petal->petal3D()->bend() > 0) petal->bend(bendAmount / 5, tweenTime);
        if (petal->name() != std::to_string(rows)) continue;
        // The size at which the newest row stops widening falls with its number: 0.5 for row 1,
        // 0.4 for row 2, 0.3 for row 3. The divisor must be a double, since whole-number division
        // would give 0.
        const double limit = 0.6 - rows / 10.0;
        if (petal->petal3D()->scaleX() < limit) {
            petal->grow(bendAmount, tweenTime);
        } else if (rows < rainLevel && rows < kMaxRows) {
            makePetalRow(MathUtils::getRandomNumberInRange(0, 2 * std::numbers::pi));
            // With the new count, the rest of the old row fails the name test, so one step opens
            // at most one row.
            rows = _petalRowCount;
        }
    }
}

void Flower::showFinal() {
    for (int i = 0; i < numPetals(); ++i)
        if (Petal* petal = petalAt(i)) petal->showFinal();
}

void Flower::revert() {
    for (int i = 0; i < numPetals(); ++i)
        if (Petal* petal = petalAt(i)) petal->revert();
}

double Flower::finalWidth() {
    // Both poses end running petal tweens and apply at once, so the width can be read between
    // them; spare rows are not measured.
    showFinal();
    const double w = width();
    revert();
    return w;
}

void Flower::replay() {
    // A screen's fade may complete after it released its flowers.
    if (_released) return;
    _eventManager->addEventListener(this, platform::EventType::ENTER_FRAME,
                                    [this](platform::Event& event) {
                                        if (auto* frame = dynamic_cast<platform::EnterFrameEvent*>(&event))
                                            onReplayFrame(frame->passedTime());
                                    },
                                    {this, "replay"});
}

void Flower::onReplayFrame(double passedTime) {
    _timeSinceReplay += passedTime;
    // With frames of 0.04 s the sum runs 0.04, 0.08, 0.12, so the third frame takes the first
    // step.
    if (_timeSinceReplay > kReplayDelay) grow(kReplayBendAmount, kReplayTweenTime);
}

void Flower::disposeTextures() {
    if (_released) return;
    _released = true;
    if (_receptacle) _receptacle->disposeTextures();
    for (int i = 0; i < numPetals(); ++i)
        if (Petal* petal = petalAt(i)) petal->disposeTextures();
    for (const PetalRow& row : _spareRows)
        for (const auto& petal : row) petal->disposeTextures();
    // Ends a running replay, so no later frame grows petals whose textures are released.
    _eventManager->removeAllListeners();
}

int Flower::uploadSpareRows() {
    int sent = 0;
    for (const PetalRow& row : _spareRows)
        for (const auto& petal : row) sent += platform::uploadTextures(*petal);
    return sent;
}

void Flower::dispose() {
    if (isDisposed()) return;
    // The spare rows are outside the display tree: the disposal of the children does not reach them.
    for (const PetalRow& row : _spareRows)
        for (const auto& petal : row) petal->dispose();
    _spareRows.clear();
    platform::Sprite::dispose();
}
