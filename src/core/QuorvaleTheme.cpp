#include "core/QuorvaleTheme.h"

#include "consts/ColorConsts.h"

using platform::ControlKind;
using platform::ControlLook;
using platform::PanelLook;

namespace {

constexpr const char* FONT = "DejaVu Sans";

ControlLook label(double size, std::uint32_t color, double outline = 0, std::uint32_t outlineColor = 0) {
    ControlLook look;
    look.text = {FONT, size, color, outline, outlineColor};
    return look;
}

// A soft cream panel with a hairline in the light shadow colour, so that it
// still reads on the cream backdrops where no drop shadow is added.
PanelLook creamPanel(double cornerRadius) {
    PanelLook panel;
    panel.fill = ColorConsts::WHITE;
    panel.downFill = ColorConsts::LIGHT;
    panel.overFill = 0xFCFDEB;
    panel.borderThickness = 1;
    panel.borderColor = ColorConsts::SHADOW_LIGHT;
    panel.cornerRadius = cornerRadius;
    panel.arrowColor = ColorConsts::DARK;
    return panel;
}

ControlLook button(double fontSize, double cornerRadius, double padX, double padY, double minW, double minH) {
    ControlLook look;
    look.text = {FONT, fontSize, ColorConsts::DARK};
    look.downTextColor = ColorConsts::NAVY;
    look.panel = creamPanel(cornerRadius);
    look.paddingLeft = look.paddingRight = padX;
    look.paddingTop = look.paddingBottom = padY;
    look.minWidth = minW;
    look.minHeight = minH;
    return look;
}

ControlLook pagingButton(PanelLook::Arrow arrow, double size) {
    ControlLook look;
    look.text = {FONT, 12, ColorConsts::DARK};
    PanelLook panel = creamPanel(size / 2);
    panel.arrow = arrow;
    look.panel = panel;
    look.padding(4);
    look.minWidth = size;
    look.minHeight = size;
    return look;
}

}  // namespace

QuorvaleTheme::QuorvaleTheme() {
    initLabels();
    initButtons();
}

void QuorvaleTheme::initLabels() {
    // The default label sits on dark ground: the alert text over the curtain, the card levels on coloured
    // cards.
    setDefaultLook(ControlKind::Label, label(18, ColorConsts::LIGHT_TEXT));
    setLook(ControlKind::Label, "largeLabel", label(26, ColorConsts::DARK));
    // The card's price: it fits between the meter and the buy button.
    setLook(ControlKind::Label, "mediumLabel", label(11, ColorConsts::DARK));
    setLook(ControlKind::Label, "extraSmallLabel", label(10, ColorConsts::DARK));
    setLook(ControlKind::Label, "extraSmallLabelRed", label(10, ColorConsts::RED_TEXT));
    // The letter on a falling token: the tokens run from cream to navy, so the dark letter carries a
    // cream ring that keeps it apart from the darkest of them.
    setLook(ControlKind::Label, "extraLargeLabel", label(36, ColorConsts::DARK, 2.5, ColorConsts::WHITE));
    setLook(ControlKind::Label, "extraLargeLabelLightText", label(36, ColorConsts::LIGHT_TEXT));
    // The pop-up texts show over the game's cream backdrop and over the black and blue colour planes
    // alike: light letters ringed in ink read on both.
    setLook(ControlKind::Label, "xxLargeLabelLightLightText",
            label(48, ColorConsts::LIGHT_TEXT, 3, ColorConsts::DARK));
}

void QuorvaleTheme::initButtons() {
    setDefaultLook(ControlKind::Button, button(18, 10, 22, 9, 90, 36));
    // Sized for the store, whose fixed layout leaves Play about 60 points beside
    // the card row and Sell half of the seller's bottom edge beside the price.
    setLook(ControlKind::Button, "standardButton", button(16, 10, 10, 6, 56, 28));
    setLook(ControlKind::Button, "smallButton", button(12, 7, 10, 4, 48, 22));
    setLook(ControlKind::Button, "customForwardButton", pagingButton(PanelLook::Arrow::Forward, 34));
    setLook(ControlKind::Button, "customBackButton", pagingButton(PanelLook::Arrow::Back, 34));
    setLook(ControlKind::Button, "default-forward-button", pagingButton(PanelLook::Arrow::Forward, 26));
    setLook(ControlKind::Button, "default-back-button", pagingButton(PanelLook::Arrow::Back, 26));
}
