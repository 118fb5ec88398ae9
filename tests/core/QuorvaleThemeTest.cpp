/*
 * Checks the game's control theme by asking it for looks by style name, then by building real
 * controls under it. The first test goes through the names and compares single properties; the
 * second installs the theme as the current one, because controls take their look from there.
 */
#include <gtest/gtest.h>

#include <string>

#include "consts/ColorConsts.h"
#include "core/QuorvaleTheme.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"

using platform::ControlKind;

TEST(QuorvaleThemeTest, KnowsEveryStyleTheScreensAskFor) {
    QuorvaleTheme theme;
    const char* buttons[] = {"standardButton",         "smallButton",
                             "customForwardButton",    "customBackButton",
                             "default-forward-button", "default-back-button"};
    const char* labels[] = {"largeLabel",
                            "mediumLabel",
                            "extraSmallLabel",
                            "extraSmallLabelRed",
                            "extraLargeLabel",
                            "extraLargeLabelLightText",
                            "xxLargeLabelLightLightText"};
    for (const char* name : buttons) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(theme.hasLook(ControlKind::Button, name));
        // The panel must be present for all six names, which also makes the arrow checks further
        // down valid to read.
        EXPECT_TRUE(theme.look(ControlKind::Button, name).panel.has_value());
    }
    for (const char* name : labels) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(theme.hasLook(ControlKind::Label, name));
        // One of the two faces the game ships.
        const std::string font = theme.look(ControlKind::Label, name).text.fontName;
        EXPECT_TRUE(font == platform::kRegularFont || font == platform::kBoldFont) << font;
    }
    // The paging buttons point their own ways.
    EXPECT_EQ(theme.look(ControlKind::Button, "customForwardButton").panel->arrow,
              platform::PanelLook::Arrow::Forward);
    EXPECT_EQ(theme.look(ControlKind::Button, "customBackButton").panel->arrow,
              platform::PanelLook::Arrow::Back);
    // The red accuracy text differs from the plain one only in colour.
    const auto& plain = theme.look(ControlKind::Label, "extraSmallLabel").text;
    const auto& red = theme.look(ControlKind::Label, "extraSmallLabelRed").text;
    EXPECT_DOUBLE_EQ(plain.fontSize, red.fontSize);
    EXPECT_EQ(red.color, ColorConsts::RED_TEXT);
    EXPECT_NE(plain.color, red.color);
    // Light texts are light.
    EXPECT_EQ(theme.look(ControlKind::Label, "extraLargeLabelLightText").text.color, ColorConsts::LIGHT_TEXT);
    EXPECT_EQ(theme.look(ControlKind::Label, "xxLargeLabelLightLightText").text.color,
              ColorConsts::LIGHT_TEXT);
}

TEST(QuorvaleThemeTest, ControlsTakeTheGamesLooksWithoutComplaint) {
    // The current theme is shared by the whole test program, so it is saved here and has to be put
    // back at the end, or later tests would build their controls with the game's looks.
    auto saved = platform::Theme::current();
    platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());
    testing::internal::CaptureStderr();
    auto large = platform::make<platform::Label>("8", "largeLabel");
    auto small = platform::make<platform::Label>("8", "extraSmallLabel");
    auto standard = platform::make<platform::TextButton>("Start", "standardButton");
    auto buy = platform::make<platform::TextButton>("Buy", "smallButton");
    // No style name is given, so this one shows the default label look, which is light.
    auto plainLabel = platform::make<platform::Label>("Level 1");
    // The five controls must be made without a word on stderr. The capture ends here, before the
    // size checks.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The text is 8 on both labels, so the difference in height comes from the style alone.
    EXPECT_GT(large->height(), small->height());
    EXPECT_GT(standard->height(), buy->height());
    EXPECT_EQ(plainLabel->format().color, ColorConsts::LIGHT_TEXT);
    platform::Theme::setCurrent(saved);
}
