#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/core/OrvaneSprite.h"
#include "framework/core/OrvaneView.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
#include "rings/Wendrilla.h"

class Backgrounder;

namespace platform {
class Button;
class TextButton;
}  // namespace platform

// The splash screen: the rings behind a floating eye, the title, the Start
// button and, on phones and tablets, a share icon, over looping music.
class SplashView : public OrvaneView {
public:
    static constexpr const char* MUSIC = "splash2";
    static constexpr int MUSIC_LOOPS = 99999;
    // Each leg of the eye's float, up or down.
    static constexpr double EYE_FLOAT_TIME = 3.75;

    // Plays a sound by name; the asset manager's playSound unless a test set its own.
    using SoundPlayer = std::function<platform::SoundChannelPtr(
        const std::string& name, double startMs, int loops, platform::SoundTransform transform)>;

    SplashView();
    ~SplashView() override;

    void init() override;
    // Releases the view, stops the rings, then the music.
    void close() override;

    const WendrillaPtr& rings() const { return _wendrilla; }
    const std::shared_ptr<platform::Sprite>& eye() const { return _eye; }
    const std::shared_ptr<OrvaneSprite>& title() const { return _title; }
    const std::shared_ptr<platform::TextButton>& startButton() const { return _startButton; }
    // Null on desktops.
    const std::shared_ptr<platform::Button>& shareIcon() const { return _shareIcon; }
    const platform::SoundChannelPtr& channel() const { return _channel; }

    // Test hook: replaces how the music is started (an empty function restores the asset manager).
    static void setSoundPlayer(SoundPlayer player);

private:
    void floatEye();
    void dispatchViewUpdate(const char* type);

    std::shared_ptr<Backgrounder> _backgrounder;
    WendrillaPtr _wendrilla;
    std::shared_ptr<platform::Sprite> _eye;
    std::shared_ptr<OrvaneSprite> _title;
    std::shared_ptr<platform::TextButton> _startButton;
    std::shared_ptr<platform::Button> _shareIcon;
    platform::SoundChannelPtr _channel;
};

using SplashViewPtr = std::shared_ptr<SplashView>;
