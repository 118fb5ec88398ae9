#pragma once

#include <memory>
#include <vector>

#include "framework/core/OrvaneView.h"
#include "framework/ui/StarBar.h"
#include "game/model/vo/LevelResultsVO.h"

class Backgrounder;
class Flower;

namespace platform {
class Button;
class Label;
class TextButton;
}  // namespace platform

// The results screen: accuracy and longest streak as texts, the flow score as
// three stars, the level's flowers replaying their growth on one or two round
// stands, the share icon on phones and tablets, and Next.
class ResultsView : public OrvaneView {
public:
    static constexpr std::uint32_t BACKGROUND_COLOR = 0xD05E7E;
    static constexpr int STAND_RADIUS = 60;
    static constexpr std::uint32_t STAND_COLOR = 0xF7F8DB;
    // A flower takes this share of its stand (or of its own size when it is narrower).
    static constexpr double FLOWER_SCALE = 0.85;
    static constexpr double FADE_TIME = 0.5;
    static constexpr double FLOWER_DELAY = 0.6;
    // How far the texts and the stars drop into place.
    static constexpr double DROP = 30;

    ResultsView();
    ~ResultsView() override;

    // Builds the screen and, on phones and tablets, asks for an interstitial.
    void init() override;
    // Fills the texts, sets everything moving and grows the flowers.
    void showResults(const LevelResultsVO& levelResultsVO);
    // Releases the textures of every flower on the stands.
    void disposeFlowers();
    // Ends every tween and delayed call of the screen, then disposes it.
    void close() override;

    // The star bar's fill for a flow score from 1 to 10: whole sixths of the
    // scale (about half a star each) as a percentage, kept within 1 to 100.
    static int starFillPercent(double flowScore);
    // A flower's scale on a stand of the given width, from its final width.
    static double flowerScale(double finalWidth, double standWidth);

    const std::shared_ptr<platform::Label>& accuracyLabel() const { return _accuracyLabel; }
    const std::shared_ptr<platform::Label>& longestStreakLabel() const { return _longestStreakLabel; }
    const std::shared_ptr<platform::Label>& flowLabel() const { return _flowLabel; }
    const StarBarPtr& starBar() const { return _starBar; }
    const std::shared_ptr<platform::Sprite>& trophyStandOne() const { return _trophyStandOne; }
    const std::shared_ptr<platform::Sprite>& trophyStandTwo() const { return _trophyStandTwo; }
    // Null on desktops.
    const std::shared_ptr<platform::Button>& shareIcon() const { return _shareIcon; }
    const std::shared_ptr<platform::TextButton>& nextButton() const { return _nextButton; }
    const std::shared_ptr<platform::Sprite>& flowerContainer() const { return _flowerContainer; }
    std::vector<Flower*> flowers() const;

private:
    std::shared_ptr<platform::Sprite> makeStand();
    void dispatchViewUpdate(const char* type);
    void endAnimations();

    std::shared_ptr<Backgrounder> _backgrounder;
    std::shared_ptr<platform::Label> _accuracyLabel;
    std::shared_ptr<platform::Label> _longestStreakLabel;
    std::shared_ptr<platform::Label> _flowLabel;
    StarBarPtr _starBar;
    std::shared_ptr<platform::Sprite> _trophyStandOne;
    std::shared_ptr<platform::Sprite> _trophyStandTwo;
    std::shared_ptr<platform::Button> _shareIcon;
    std::shared_ptr<platform::TextButton> _nextButton;
    std::shared_ptr<platform::Sprite> _flowerContainer;
};

using ResultsViewPtr = std::shared_ptr<ResultsView>;
