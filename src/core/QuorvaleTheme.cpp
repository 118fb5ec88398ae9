#include "core/QuorvaleTheme.h"

#include "consts/ColorConsts.h"

using platform::ControlKind;
using platform::ControlLook;
using platform::PanelLook;

namespace {

constexpr const char* FONT = platform::kRegularFont;
constexpr const char* BOLD = platform::kBoldFont;

ControlLook label(double size, std::uint32_t color, double outline = 0, std::uint32_t outlineColor = 0,
                  const char* font = FONT) {
    ControlLook look;
    look.text = {font, size, color, outline, outlineColor};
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

// The menus' layouts fix where each text stands (paddings from a card's top,
// from a tile's centre and bottom, between the results' lines) in points of the
// 512 by 384 design stage, shown at 0.83 of that on the smallest screen. The
// sizes below are the largest that keep every text clear of its neighbours
// there, and none is drawn below 9 pixels to the em on the 480 by 320 phone
// (11 points at that scale); the menus' layout test holds them to it.
void QuorvaleTheme::initLabels() {
    // The default label sits on dark ground: the alert text over the curtain, the card levels on coloured
    // cards.
    setDefaultLook(ControlKind::Label, label(18, ColorConsts::LIGHT_TEXT));
    // A card's title between its top and its icon (17 points), a tile's level number above its accuracy
    // and the seller's price under the stand: bold, so that it still reads as the large one.
    setLook(ControlKind::Label, "largeLabel", label(14, ColorConsts::DARK, 0, 0, BOLD));
    // The card's price: it fits between the meter and the buy button (13 points).
    setLook(ControlKind::Label, "mediumLabel", label(11, ColorConsts::DARK));
    setLook(ControlKind::Label, "extraSmallLabel", label(11, ColorConsts::DARK));
    setLook(ControlKind::Label, "extraSmallLabelRed", label(11, ColorConsts::RED_TEXT));
    // The letter on a falling token, and the store's total above the seller's panel (26 points): the
    // tokens run from cream to navy, so the dark letter carries a cream ring that keeps it apart from
    // the darkest of them.
    setLook(ControlKind::Label, "extraLargeLabel", label(18, ColorConsts::DARK, 2, ColorConsts::WHITE, BOLD));
    // The results' three lines, 60 points apart, with the stars of the last standing on its baseline.
    setLook(ControlKind::Label, "extraLargeLabelLightText", label(22, ColorConsts::LIGHT_TEXT));
    // The pop-up texts show over the game's cream backdrop and over the black and blue colour planes
    // alike: light letters ringed in ink read on both.
    setLook(ControlKind::Label, "xxLargeLabelLightLightText",
            label(48, ColorConsts::LIGHT_TEXT, 3, ColorConsts::DARK));
}

void QuorvaleTheme::initButtons() {
    setDefaultLook(ControlKind::Button, button(18, 10, 22, 9, 90, 36));
    // Sized for the store, whose fixed layout leaves Play 54 points beside the card row and Sell 23
    // points under the seller's stand.
    setLook(ControlKind::Button, "standardButton", button(15, 10, 8, 4, 48, 26));
    setLook(ControlKind::Button, "smallButton", button(12, 7, 10, 4, 48, 22));
    setLook(ControlKind::Button, "customForwardButton", pagingButton(PanelLook::Arrow::Forward, 34));
    setLook(ControlKind::Button, "customBackButton", pagingButton(PanelLook::Arrow::Back, 34));
    setLook(ControlKind::Button, "default-forward-button", pagingButton(PanelLook::Arrow::Forward, 26));
    setLook(ControlKind::Button, "default-back-button", pagingButton(PanelLook::Arrow::Back, 26));
}
