/*
 * Builds a level tile in one pass from its record. The construct hook runs initData first, which
 * makes sure there is a record and copies its fields; initAssets then chooses the parts by those
 * copies and takes the textures from the record itself. A locked tile ends with its padlock, while
 * an open one goes on to the level number and the best result.
 */
#include "framework/ui/gallery/LevelMarquee.h"

#include <iostream>

#include "framework/ui/gallery/LevelMarqueeScoreType.h"
#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"
#include "platform/ui/Label.h"

namespace {

// A sprite holding one image of the texture; an empty sprite, after one log
// line, when the texture is missing, so a tile still stands without its picture.
std::shared_ptr<platform::Sprite> pictureOf(const platform::TexturePtr& texture, const char* what) {
    auto sprite = platform::make<platform::Sprite>();
    if (texture) {
        sprite->addChild(platform::make<platform::Image>(texture));
    } else {
        std::cerr << "LevelMarquee: no texture for the " << what << "\n";
    }
    return sprite;
}

}  // namespace

LevelMarquee::LevelMarquee(const ItemVOPtr& vo)
    : Item(vo), _vo(std::dynamic_pointer_cast<LevelMarqueeVO>(vo)) {}

LevelMarquee::~LevelMarquee() = default;

void LevelMarquee::construct() {
    initData();
    initAssets();
}

void LevelMarquee::initData() {
    if (!_vo) {
        // Not a level record: shown as a locked tile of no level, which nothing can choose.
        std::cerr << "LevelMarquee: the record is not a level record; the tile stays locked\n";
        // initAssets reads the record without a null check, so an empty one takes its place. The
        // lock is set on this new record and not on the one the gallery holds, so the tile itself
        // has to be asked whether it is locked.
        _vo = std::make_shared<LevelMarqueeVO>();
        _vo->isLocked = true;
    }
    _isLocked = _vo->isLocked;
    _visited = _vo->visited;
    _scoringType = _vo->scoringType;
    _highScore = _vo->highScore;
    _level = _vo->level;
}

void LevelMarquee::place(platform::DisplayObject* part, const char* spot, double margin) {
    // Inside a tile the margins are the tile's own points: the whole gallery is scaled.
    ImageUtils::position(part, spot, margin, this, false);
}

void LevelMarquee::initAssets() {
    _bg = pictureOf(_vo->bgTexture, "background");
    // Added first so that it lies lowest and gives the tile a box for the later parts to be placed
    // against.
    addChild(_bg);
    if (_isLocked) {
        _lock = pictureOf(_vo->lockTexture, "padlock");
        addChild(_lock);
        place(_lock.get(), ImageUtils::CENTER);
        // The label, star and score members stay null on a locked tile.
        return;
    }
    _levelLabel = platform::make<platform::Label>(std::to_string(_level), levelLabelStyleName());
    addChild(_levelLabel);
    place(_levelLabel.get(), ImageUtils::CENTER);
    // Has to follow place, which sets the position this line then raises by 5 points.
    _levelLabel->setY(_levelLabel->y() - 5);
    // With any other scoring type the tile shows its number and no result.
    if (_scoringType == LevelMarqueeScoreType::SCORING_TYPE_STARS) {
        createStars();
    } else if (_scoringType == LevelMarqueeScoreType::SCORING_TYPE_PERCENTAGE) {
        createScoreLabel();
    }
}

void LevelMarquee::createStars() {
    _starContainer = platform::make<platform::Sprite>();
    addChild(_starContainer);
    for (int i = 0; i < 3; ++i) {
        auto off = pictureOf(_vo->starOffTexture, "unlit star");
        auto on = pictureOf(_vo->starOnTexture, "lit star");
        // Steps by the unlit star's width plus the padding: at width 20 the stars stand at 0, 22
        // and 44.
        const double x = i * off->width() + i * STAR_PADDING_DEFAULT;
        off->setX(x);
        on->setX(x);
        off->setName("starOff" + std::to_string(i));
        on->setName("starOn" + std::to_string(i));
        // The lit star lies over the unlit one and is only shown or hidden. A score of 2 lights
        // stars 0 and 1, and anything above 3 looks the same as 3.
        on->setVisible(_highScore > i);
        _starContainer->addChild(off);
        _starContainer->addChild(on);
    }
    // Placed once all stars are in, because centring depends on the full width of the row.
    place(_starContainer.get(), ImageUtils::BOTTOM_CENTER, 7);
}

std::string LevelMarquee::scoreText() const {
    // The same number that createStars reads as a count of stars is read here as a percentage.
    return "Accuracy: " + std::to_string(_highScore) + "%";
}

void LevelMarquee::createScoreLabel() {
    _scoreLabel = platform::make<platform::Label>(scoreText());
    addChild(_scoreLabel);
    place(_scoreLabel.get(), ImageUtils::BOTTOM_CENTER, 35);
}
