/*
 * Puts the screen together in paint order, backdrop first and gallery above it, then starts the
 * music. init has to run before populate, which does nothing while there is no gallery, and it
 * keeps the sound channel so that close can stop it.
 */
#include "levelSelector/view/LevelSelectorView.h"

#include "assets/Assets.h"
#include "framework/ui/Backgrounder.h"
#include "framework/utils/ImageUtils.h"
#include "levelSelector/model/LevelSelectorConsts.h"
#include "levelSelector/view/QuorvaleLevelMarqueeGallery.h"

LevelSelectorView::LevelSelectorView() = default;

LevelSelectorView::~LevelSelectorView() = default;

void LevelSelectorView::init() {
    _backgrounder = platform::make<Backgrounder>(BACKGROUND_COLOR, VignetteMode::SUBTLE);
    addChild(_backgrounder);
    _gallery = ItemGallery::create<QuorvaleLevelMarqueeGallery>(LevelSelectorConsts::ROW_COUNT,
                                                                LevelSelectorConsts::COLUMN_COUNT);
    _gallery->scaleForMultiResolution();
    addChild(_gallery);
    platform::SoundTransform transform;
    transform.volume = MUSIC_VOLUME;
    _channel = Assets::MANAGER.playSound(MUSIC, 0, MUSIC_LOOPS, transform);
    // The channel can be null, so it is tested here and again in close.
    if (_channel) _channel->setSoundTransform(transform);
}

void LevelSelectorView::populate(const std::vector<LevelMarqueeVOPtr>& galleryData) {
    if (!_gallery || isDisposed()) return;
    // A vector of derived pointers does not convert to a vector of base pointers, so a new one is
    // built from the range.
    _gallery->populate(std::vector<ItemVOPtr>(galleryData.begin(), galleryData.end()));
    // Measured now, with the tiles in the entrance's start pose.
    ImageUtils::position(_gallery, ImageUtils::CENTER);
}

void LevelSelectorView::close() {
    OrvaneView::close();
    if (_channel) _channel->stop();
}
