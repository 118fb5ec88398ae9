/*
 * Arranges petals in rings around a receptacle and opens and widens them in small steps. The
 * petals for later rows are baked with the flower and wait outside the display tree until
 * makePetalRow() takes them. Each petal carries its row number as its name, which is how grow()
 * finds the newest row, the one that still widens. A replay calls grow() from the frame event, and
 * disposeTextures() ends it for good.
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

Flower::Flower(FlowerVOPtr flowerVO) : flowerVO_(std::move(flowerVO)) {
    petalContainer_ = platform::make<platform::Sprite3D>();
    addChild(petalContainer_);
    makePetalRow(0);
    // Growth opens a further row while the rows are fewer than the rain level (and the most a
    // flower has): those rows are baked now, in the order growth opens them.
    const int rows = std::min(flowerVO_ ? flowerVO_->rainLevel : 0, kMaxRows);
    // The first row is already open, so the count starts at 1: a rain level of 1 leaves no spare
    // rows, 2 leaves one, and 3 or more leaves two.
    for (int row = petalRowCount_; row < rows; ++row) spareRows_.push_back(bakePetalRow());
    receptacle_ = platform::make<Receptacle>(flowerVO_ ? flowerVO_->receptacleVO : nullptr);
    // Added after the petal container so that it is drawn over the inner ends of the petals.
    addChild(receptacle_);
    ImageUtils::centerRegistrationPoint(receptacle_);
}

Flower::~Flower() = default;

int Flower::numPetals() const {
    return petalContainer_->numChildren();
}

Petal* Flower::petalAt(int index) const {
    return dynamic_cast<Petal*>(petalContainer_->getChildAt(index));
}

Flower::PetalRow Flower::bakePetalRow() const {
    PetalRow row;
    const int count = flowerVO_ ? flowerVO_->numPetals : 0;
    for (int i = 0; i < count; ++i) row.push_back(platform::make<Petal>(flowerVO_));
    return row;
}

void Flower::makePetalRow(double angleOffset) {
    PetalRow row;
    if (!spareRows_.empty()) {
        row = std::move(spareRows_.front());
        spareRows_.erase(spareRows_.begin());
    } else {
        row = bakePetalRow();
    }
    const int count = static_cast<int>(row.size());
    const double radius = flowerVO_ && flowerVO_->receptacleVO ? flowerVO_->receptacleVO->radius / 2.0 : 0;
    // Raised before the petals are named, so the first row is \"1\" and the name of the newest row
    // equals petalRowCount_. A row without petals counts too.
    ++petalRowCount_;
    if (count <= 0) return;
    const double step = 2 * std::numbers::pi / count;
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<Petal>& petal = row[i];
        const double angle = step * i + angleOffset;
        petal->setX(std::cos(angle) * radius);
        petal->setY(std::sin(angle) * radius);
        petal->setRotation(angle);
        // The shifted pivot moves the petal a quarter turn round from its angle. With a radius of
        // 10, an angle of 0 and a pivot that was at 0, the position is (10, 0) and the petal's own
        // origin lands at (0, 10).
        petal->setPivotX(petal->pivotX() + radius);
        petal->setPivotY(petal->pivotY() - radius);
        petal->setName(std::to_string(petalRowCount_));
        petalContainer_->addChild(petal);
    }
}

void Flower::grow(double bendAmount, double tweenTime) {
    // Taken before the loop, so petals of a row opened during this step are first grown in the
    // next one.
    const int n = numPetals();
    int rows = petalRowCount_;
    const int rainLevel = flowerVO_ ? flowerVO_->rainLevel : 0;
    for (int i = 0; i < n; ++i) {
        Petal* petal = petalAt(i);
        if (!petal) continue;
        // Petals of every open row go on uncurling until their bend is no longer above 0, each
        // step taking off a fifth of bendAmount.
        if (petal->petal3D()->bend() > 0) petal->bend(bendAmount / 5, tweenTime);
        if (petal->name() != std::to_string(rows)) continue;
        // Later rows stay smaller: the limit is 0.5 for the first row, 0.4 for the second and 0.3
        // for the third.
        const double limit = 0.6 - rows / 10.0;
        if (petal->petal3D()->scaleX() < limit) {
            petal->grow(bendAmount, tweenTime);
        } else if (rows < rainLevel && rows < kMaxRows) {
            makePetalRow(MathUtils::getRandomNumberInRange(0, 2 * std::numbers::pi));
            // The petals left in this loop belong to older rows, so their names no longer match
            // and one step opens at most one row.
            rows = petalRowCount_;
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

// The width is measured by really taking the final pose, which also stops petal tweens under way.
// Rows that have opened stay open.
double Flower::finalWidth() {
    showFinal();
    const double w = width();
    revert();
    return w;
}

void Flower::replay() {
    // A screen's fade may complete after it released its flowers.
    if (released_) return;
    // The listener stays on after the flower is fully grown; disposeTextures() takes it off.
    _eventManager->addEventListener(this, platform::EventType::ENTER_FRAME,
                                    [this](platform::Event& event) {
                                        if (auto* frame = dynamic_cast<platform::EnterFrameEvent*>(&event))
                                            onReplayFrame(frame->passedTime());
                                    },
                                    {this, "replay"});
}

void Flower::onReplayFrame(double passedTime) {
    timeSinceReplay_ += passedTime;
    // Past the delay every frame is one step, so the replay's pace follows the frame rate. With
    // frames of 0.016 seconds the first step comes on the seventh, at 0.112.
    if (timeSinceReplay_ > kReplayDelay) grow(kReplayBendAmount, kReplayTweenTime);
}

void Flower::disposeTextures() {
    if (released_) return;
    // Set first, so that a second call returns at once and replay() can no longer start.
    released_ = true;
    if (receptacle_) receptacle_->disposeTextures();
    for (int i = 0; i < numPetals(); ++i)
        if (Petal* petal = petalAt(i)) petal->disposeTextures();
    for (const PetalRow& row : spareRows_)
        for (const auto& petal : row) petal->disposeTextures();
    // Stops a running replay, which would otherwise go on growing petals whose textures are gone.
    _eventManager->removeAllListeners();
}

int Flower::uploadSpareRows() {
    int sent = 0;
    for (const PetalRow& row : spareRows_)
        for (const auto& petal : row) sent += platform::uploadTextures(*petal);
    return sent;
}

void Flower::dispose() {
    if (isDisposed()) return;
    // The spare rows are outside the display tree: the disposal of the children does not reach them.
    for (const PetalRow& row : spareRows_)
        for (const auto& petal : row) petal->dispose();
    spareRows_.clear();
    platform::Sprite::dispose();
}
