/*
 * Stores, prices and checks one flower. Storing hands every member over by name, so the other two
 * methods may meet numbers the garden never drew: pricing clamps them and still gives a sum, while
 * the check leaves them alone and names the fields. Neither changes the flower. The check takes
 * its limits from the constants the garden draws with, so a change to how flowers are made must be
 * matched here.
 */
#include "game/model/gardenModel/FlowerVO.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "framework/utils/MathUtils.h"
#include "game/model/gardenModel/GardenModelConsts.h"
#include "game/model/noteTypeActions/NoteActionVO.h"
#include "store/model/StoreModelConsts.h"

// The strings name the fields in the stored record, apart from the C++ names. Renaming a member
// must leave its string alone, or flowers already stored no longer match.
void FlowerVO::persist(platform::StoredFields& f) {
    f.field("numPetals", numPetals);
    f.field("numPistols", numPistols);
    f.field("numStamen", numStamen);
    f.field("receptacleVO", receptacleVO);
    f.field("petalVO", petalVO);
    f.field("stamenVO", stamenVO);
    f.field("pistilVO", pistilVO);
    f.field("orbitHeight", orbitHeight);
    f.field("orbitWidth", orbitWidth);
    f.field("speedMultiplier", speedMultiplier);
    f.field("lineThickness", lineThickness);
    f.field("lineThicknessVariationPercentage", lineThicknessVariationPercentage);
    f.field("lineThicknessVariationOffsetRads", lineThicknessVariationOffsetRads);
    f.field("seedLevel", seedLevel);
    f.field("sunLevel", sunLevel);
    f.field("rainLevel", rainLevel);
    f.field("moonLevel", moonLevel);
    f.field("accuracy", accuracy);
    f.field("lifecycle", lifecycle);
}

// With an upgrade limit of 5, 6 petals of height 50 at seed level 2 give 300 * 2 / 5 = 120. A
// flower without a petal record counts as height 0.
int FlowerVO::value() const {
    // In 64 bits, with what cannot be negative taken as at least 0: a damaged
    // record may hold anything, and a sale must never take coins away.
    constexpr std::int64_t L = StoreModelConsts::UPGRADE_LIMIT;
    constexpr std::int64_t MAX = std::numeric_limits<int>::max();
    auto atLeast0 = [](int v) { return std::max<std::int64_t>(0, v); };
    // Whole division makes this a switch for levels within the limit: a sum of 19 out of 20 gives
    // 0, and only four full upgrades give 1.
    const std::int64_t bonus =
        (atLeast0(seedLevel) + atLeast0(sunLevel) + atLeast0(rainLevel) + atLeast0(moonLevel)) / (4 * L);
    const std::int64_t petalsByHeight = atLeast0(numPetals) * atLeast0(petalVO ? petalVO->height : 0);
    // The product of petals and height fits in 64 bits, but multiplying it by a huge seed level
    // might not, so the test below divides the limit instead. It checks for a seed above 0 first,
    // which also keeps that division from dividing by zero.
    const std::int64_t seed = atLeast0(seedLevel);
    // Past MAX × L the value is MAX whatever else is added.
    const std::int64_t base = seed > 0 && petalsByHeight > MAX * L / seed ? MAX : petalsByHeight * seed / L;
    return static_cast<int>(std::min(MAX, base + bonus * atLeast0(accuracy)));
}

std::vector<std::string> FlowerVO::fieldsOutsideGarden() const {
    using G = GardenModelConsts;
    constexpr int L = StoreModelConsts::UPGRADE_LIMIT;
    std::vector<std::string> fields;
    auto within = [&](const char* field, double value, double low, double high) {
        // NaN is outside every range.
        if (!(value >= low && value <= high)) fields.push_back(field);
    };
    within("FlowerVO.numPetals", numPetals, G::MIN_PETALS, G::MAX_PETALS);
    within("FlowerVO.seedLevel", seedLevel, 1, L);
    within("FlowerVO.sunLevel", sunLevel, 1, L);
    within("FlowerVO.rainLevel", rainLevel, 1, L);
    within("FlowerVO.moonLevel", moonLevel, 1, L);
    within("FlowerVO.accuracy", accuracy, 0, 100);
    // Sizes are drawn whole and then scaled and cut to an int, the width from
    // a range that ends at the already scaled height.
    const double sMin = G::MIN_SIZE_FACTOR, sMax = G::MAX_SIZE_FACTOR;
    // Cuts as the garden does, so the ends agree: a radius of 5 at factor 1.1 is 5.5 and counts as
    // 5.
    auto scaled = [](double size, double s) { return static_cast<int>(size * s); };
    // A missing part is passed over, not reported.
    if (receptacleVO) {
        within("ReceptacleVO.radius", receptacleVO->radius, scaled(G::MIN_RECEPTACLE_RADIUS, sMin),
               scaled(G::MAX_RECEPTACLE_RADIUS, sMax));
        within("ReceptacleVO.color", receptacleVO->color, 0, G::MAX_COLOR);
    }
    if (petalVO) {
        const PetalVO& p = *petalVO;
        const int maxHeight = scaled(G::MAX_PETAL_HEIGHT, sMax);
        within("PetalVO.lineThickness", p.lineThickness, G::MIN_PETAL_LINE * sMin, G::MAX_PETAL_LINE * sMax);
        // Equal ends allow exactly one value, here and for the noise settings below.
        within("PetalVO.lineColor", p.lineColor, 0, 0);
        within("PetalVO.polyRotationRadians", p.polyRotationRadians, 0, MathUtils::RADIAN_CIRCLE);
        within("PetalVO.polyNumSides", p.polyNumSides, G::PETAL_SIDES, G::PETAL_SIDES);
        within("PetalVO.height", p.height, scaled(G::MIN_PETAL_HEIGHT, sMin), maxHeight);
        // The width is scaled twice at most: 90 * 1.5 = 135 for the height, then 135 * 1.5 cut to
        // 202.
        within("PetalVO.width", p.width, scaled(G::MIN_PETAL_WIDTH, sMin), scaled(maxHeight, sMax));
        within("PetalVO.color", p.color, 0, G::MAX_COLOR);
        within("PetalVO.baseX", p.baseX, G::NOISE_BASE_X, G::NOISE_BASE_X);
        within("PetalVO.baseY", p.baseY, G::NOISE_BASE_Y, G::NOISE_BASE_Y);
        within("PetalVO.numOctaves", p.numOctaves, G::NOISE_OCTAVES, G::NOISE_OCTAVES);
        within("PetalVO.channel", p.channel, G::NOISE_CHANNELS, G::NOISE_CHANNELS);
        within("PetalVO.contrast", p.contrast, G::NOISE_CONTRAST, G::NOISE_CONTRAST);
        within("PetalVO.brightness", p.brightness, G::NOISE_BRIGHTNESS, G::NOISE_BRIGHTNESS);
    }
    return fields;
}
