#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/OrvaneSprite.h"
#include "framework/ui/Backgrounder.h"

// A full-stage plane of flat colour that recolours the backdrop beneath it by
// blending with it. It sits at the bottom of the animated layer, so the blend
// reaches the backdrop alone and leaves everything drawn above it untouched.
class ColorInverter : public OrvaneSprite {
public:
    static constexpr std::uint32_t BLACK_MULTIPLY = 0x000000;
    static constexpr std::uint32_t ORANGE_ADD = 0x833627;
    static constexpr std::uint32_t DEEP_BLUE_MULTIPLY = 0x003340;

    ColorInverter();

    // 0 hides the plane; 1 blackens, 2 warms and 3 deepens the backdrop to blue.
    // Other modes only make the plane visible and keep its last look.
    void changeMode(int mode);

    // The backdrop right beneath this plane, with nothing drawn between them:
    // the plane's blend then lands on that backdrop alone, so the backdrop
    // draws it into its own picture and the plane fills no pixels of its own.
    void recolour(const std::shared_ptr<Backgrounder>& backdrop);

    void render(platform::Painter& painter) override;

protected:
    std::shared_ptr<Backgrounder> _plane;

private:
    // Hands the plane's look to the backdrop it recolours.
    void showOnBackdrop();
    std::weak_ptr<Backgrounder> _backdrop;
};
