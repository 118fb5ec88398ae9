/*
 * Makes flowers from random draws and the player's upgrade levels, then turns elapsed frame time
 * into their places. Each new flower joins the active list, which the frame handler walks to
 * report one coordinate per flower in the same order. That list also decides the next flower's
 * orbit size and who receives lifecycle records, so the order in which flowers are made matters.
 */
#include "game/model/gardenModel/GardenModel.h"

#include <cmath>

#include "framework/utils/ColorUtils.h"
#include "framework/utils/MathUtils.h"
#include "game/model/gardenModel/GardenModelConsts.h"
#include "game/model/gardenModel/GardenModelEvent.h"
#include "game/model/gardenModel/GardenModelVO.h"
#include "platform/app/Random.h"
#include "platform/events/Event.h"
#include "store/model/UpgradeItemType.h"

namespace {
using G = GardenModelConsts;

double U(double low, double high, bool round = false) {
    return MathUtils::getRandomNumberInRange(low, high, round);
}
}  // namespace

GardenModel::GardenModel(std::weak_ptr<platform::EventDispatcher> stage, int stageWidth)
    : _orbitOuterWidth(stageWidth) {
    // If the stage is already gone nothing is subscribed: flowers can still be made, but no orbit
    // positions go out.
    if (auto s = stage.lock()) {
        // The subscription belongs to our own event manager, which drops it
        // when we close or go.
        _eventManager->addEventListener(
            s.get(), platform::EventType::ENTER_FRAME, [this](platform::Event& e) { onEnterFrame(e); },
            platform::ListenerKey{this, "GardenModel.onEnterFrame"});
    }
}

// Returns only the flowers made by this call, but they are added to those already active, so a
// second call grows the garden instead of replacing it.
std::vector<FlowerVOPtr> GardenModel::generateFlowerVOVect(int level) {
    std::vector<FlowerVOPtr> flowers;
    int count = level == 1 ? 1 : 2;
    for (int i = 0; i < count; ++i) flowers.push_back(generateNewFlowerData());
    return flowers;
}

FlowerVOPtr GardenModel::generateNewFlowerData() {
    auto flower = std::make_shared<FlowerVO>();
    flower->speedMultiplier = U(-0.75, 0.75);
    double ringRotationRate = U(-0.25, 0.25);

    // Counted before this flower joins the list, so the first one sees 0. On a stage 600 wide the
    // first orbit is 600 * 1/2 * 0.75 = 225 and the second 600 * 2/3 * 0.75 = 300; later ones keep
    // growing but stay below three quarters of the width.
    double n = static_cast<double>(_activeFlowers.size());
    int orbit = static_cast<int>(
        ((_orbitOuterWidth - _orbitInnerWidth) * (n + 1) / (n + 2) + _orbitInnerWidth) * 0.75);
    flower->orbitWidth = orbit;
    flower->orbitHeight = orbit;

    // The cast drops the fraction, so a draw of 2.9 becomes 2.
    flower->lineThickness = static_cast<int>(U(2, 4));
    flower->lineThicknessVariationPercentage = static_cast<int>(U(60, 80));
    flower->lineThicknessVariationOffsetRads = U(0, MathUtils::RADIAN_CIRCLE);
    flower->numPetals = static_cast<int>(U(G::MIN_PETALS, G::MAX_PETALS, true));

    // The levels are copied into the flower, so its value later rests on the upgrades held when it
    // was made.
    flower->seedLevel = _databaseManager.getUpgradeItemLevel(UpgradeItemType::SEED);
    flower->sunLevel = _databaseManager.getUpgradeItemLevel(UpgradeItemType::SUN);
    flower->rainLevel = _databaseManager.getUpgradeItemLevel(UpgradeItemType::RAIN);
    flower->moonLevel = _databaseManager.getUpgradeItemLevel(UpgradeItemType::MOON);

    // One factor scales the receptacle and the petal's line, height and width, so the parts grow
    // together.
    const double s = G::sizeFactor(_databaseManager.getUpgradeValue(UpgradeItemType::SUN));

    auto receptacle = std::make_shared<ReceptacleVO>();
    receptacle->color = static_cast<int>(
        ColorUtils::darkenColor(static_cast<std::uint32_t>(platform::randomNumber() * 0xFFFFFF), 40));
    receptacle->radius = static_cast<int>(U(G::MIN_RECEPTACLE_RADIUS, G::MAX_RECEPTACLE_RADIUS, true) * s);
    flower->receptacleVO = receptacle;

    auto petal = std::make_shared<PetalVO>();
    petal->lineThickness = U(G::MIN_PETAL_LINE, G::MAX_PETAL_LINE) * s;
    petal->lineColor = 0;
    petal->polyRotationRadians = MathUtils::RADIAN_CIRCLE * platform::randomNumber();
    petal->polyNumSides = static_cast<int>(U(G::PETAL_SIDES, G::PETAL_SIDES, true));
    petal->height = static_cast<int>(U(G::MIN_PETAL_HEIGHT, G::MAX_PETAL_HEIGHT, true) * s);
    // The height must be set first, because it is the upper end of this draw. The result is scaled
    // again, so a petal can be wider than it is high.
    petal->width = static_cast<int>(U(G::MIN_PETAL_WIDTH, petal->height, true) * s);
    petal->color = static_cast<int>(platform::randomNumber() * 0xFFFFFF);
    petal->baseX = G::NOISE_BASE_X;
    petal->baseY = G::NOISE_BASE_Y;
    petal->numOctaves = G::NOISE_OCTAVES;
    petal->fractal = platform::randomNumber() > 0.5;
    petal->channel = G::NOISE_CHANNELS;
    petal->contrast = G::NOISE_CONTRAST;
    petal->brightness = G::NOISE_BRIGHTNESS;
    petal->blendMode = "hardlight";
    flower->petalVO = petal;

    // No flower has stamens or pistils yet; the slots hold empty records so a
    // stored flower keeps all of its parts typed.
    flower->stamenVO = std::make_shared<StamenVO>();
    flower->pistilVO = std::make_shared<PistilVO>();

    // The flower and its ring rate are in place before the update goes out, since the report
    // carries no flower and a listener has to look in the active list.
    _activeFlowers.push_back(flower);
    _ringRotationRates[flower] = ringRotationRate;
    dispatchUpdate(std::make_shared<GardenModelVO>(GardenModelEvent::NEW_FLOWER));
    return flower;
}

// Reaches only the flowers active now; one made later starts with an empty lifecycle.
void GardenModel::updateFlowerLifeCycles(const std::shared_ptr<NoteActionVO>& noteActionVO) {
    for (const FlowerVOPtr& flower : _activeFlowers) flower->lifecycle.push_back(noteActionVO);
}

double GardenModel::ringRotationRate(const FlowerVOPtr& flower) const {
    // The lookup goes by ownership, not by address, so the map's order holds even after a flower
    // has expired.
    auto it = _ringRotationRates.find(flower);
    return it == _ringRotationRates.end() ? 0 : it->second;
}

void GardenModel::onEnterFrame(platform::Event& event) {
    auto* frame = dynamic_cast<platform::EnterFrameEvent*>(&event);
    if (frame == nullptr) return;
    // A listener of our report may release the last other reference to us.
    auto keepAlive = weak_from_this().lock();
    // Time is summed and each angle worked out afresh from the total, so positions follow elapsed
    // time and not the number of frames.
    _step += frame->passedTime();
    auto vo = std::make_shared<GardenModelVO>(GardenModelEvent::ORBIT_POSITION);
    vo->orbitCoordinateVO.reserve(_activeFlowers.size());
    for (const FlowerVOPtr& flower : _activeFlowers) {
        double a = _step * flower->speedMultiplier;
        OrbitCoordinateVO c;
        // Adding half the width moves the circle's centre from 0 into the box, so x runs from 0 to
        // the full width. For a width of 300 at angle 0 the flower stands at x 300, y 150, the
        // right-hand end.
        c.flowerXPos = std::cos(a) * flower->orbitWidth / 2.0 + flower->orbitWidth / 2.0;
        c.flowerYPos = std::sin(a) * flower->orbitHeight / 2.0 + flower->orbitHeight / 2.0;
        // Every flower spins at one radian per second, whatever its orbit speed; only the ring has
        // a rate of its own.
        c.flowerRotationRads = _step;
        c.ringRotationRads = _step * ringRotationRate(flower);
        c.step = _step;
        vo->orbitCoordinateVO.push_back(c);
    }
    // Sent after the loop, so a listener that adds a flower cannot disturb the walk over the list.
    dispatchUpdate(vo);
}
