#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/ui/Label.h"

// The pop-up text over the game: a word of praise (or regret) that grows in the
// middle of the stage while it sinks, then fades back up to the top edge.
class Affirmations : public platform::Sprite {
public:
    static constexpr const char* STYLE_NAME = "xxLargeLabelLightLightText";
    static constexpr const char* FLOW_UP = "+1 FLOW";
    static constexpr const char* FLOW_DOWN = "-1 FLOW :(";
    static constexpr const char* PERFECT_FLOW = "Perfect Flow!";
    static constexpr int PERFECT_LEVEL = 10;
    // Rises it takes, net of drops, to earn a "+1 FLOW".
    static constexpr int RISES_PER_AFFIRMATION = 2;

    static constexpr double GROW_SECONDS = 0.75;
    static constexpr double FADE_SECONDS = 0.25;
    static constexpr double START_SCALE = 0.25;
    static constexpr double SINK_DISTANCE = 175;
    static constexpr std::uint32_t NEGATIVE_TINT = 0xFF0000;

    Affirmations();

    // Cuts off the text that is showing, if any, and starts this one.
    void showAffirmation(const std::string& message, bool positive = true);

    // Turns a change of the coherence level into a pop-up text: a "+1 FLOW" for
    // every second rise (drops count against it), a "-1 FLOW :(" for every
    // drop, and "Perfect Flow!" on reaching the top level.
    void setCoherence(int level);
    int coherenceLevel() const { return _coherenceLevel; }
    int riseCount() const { return _riseCount; }

    const std::shared_ptr<platform::Label>& label() const { return _label; }

    // Draws the three texts and sends them to the GPU, while the scene is built:
    // the label then shows pictures made already. Returns how many were sent.
    int uploadTextures();
    void dispose() override;

private:
    void reset();

    std::shared_ptr<platform::Label> _label;
    // One label per text, outside the display tree: they keep the texts' pictures
    // alive, and the shown label shares them.
    std::vector<std::shared_ptr<platform::Label>> _readyTexts;
    int _coherenceLevel = 0;
    int _riseCount = 0;
};
