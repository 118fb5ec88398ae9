#pragma once

#include <memory>
#include <vector>

#include "framework/core/OrvaneView.h"
#include "framework/ui/gallery/LevelMarqueeVO.h"
#include "platform/audio/SoundChannel.h"

class Backgrounder;
class QuorvaleLevelMarqueeGallery;

// The level selector's screen: the backdrop, the eight level tiles in two rows
// of four, scaled for the stage and centred, over looping music.
class LevelSelectorView : public OrvaneView {
public:
    static constexpr std::uint32_t BACKGROUND_COLOR = 0x9FEECA;
    static constexpr const char* MUSIC = "levelSelector1";
    static constexpr int MUSIC_LOOPS = 99999;
    static constexpr double MUSIC_VOLUME = 0.5;

    LevelSelectorView();
    ~LevelSelectorView() override;

    void init() override;
    // Fills the gallery and centres it on the stage.
    void populate(const std::vector<LevelMarqueeVOPtr>& galleryData);
    // Releases the view (tiles, their tweens and sounds), then stops the music.
    void close() override;

    const std::shared_ptr<QuorvaleLevelMarqueeGallery>& gallery() const { return _gallery; }
    const std::shared_ptr<Backgrounder>& backgrounder() const { return _backgrounder; }
    const platform::SoundChannelPtr& channel() const { return _channel; }

private:
    std::shared_ptr<Backgrounder> _backgrounder;
    std::shared_ptr<QuorvaleLevelMarqueeGallery> _gallery;
    platform::SoundChannelPtr _channel;
};

using LevelSelectorViewPtr = std::shared_ptr<LevelSelectorView>;
