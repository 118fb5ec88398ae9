#pragma once

#include <cstdint>
#include <string>

#include "platform/textures/Texture.h"

namespace platform {

// The two faces the game ships (assets/fonts); any other font name is drawn
// with the regular one, after one log line.
inline constexpr const char* kRegularFont = "DejaVu Sans";
inline constexpr const char* kBoldFont = "DejaVu Sans Bold";

// The look of a run of text.
struct TextFormat {
    std::string fontName = kRegularFont;
    double fontSize = 12;  // points
    std::uint32_t color = 0x000000;
    // A ring of `outlineColor` this many points wide around every glyph, so
    // that a text reads on grounds of its own colour; 0 draws none.
    double outline = 0;
    std::uint32_t outlineColor = 0x000000;
};

struct TextSize {
    double width = 0;  // points
    double height = 0;
};

// The regular face's file: <assets>/fonts/DejaVuSans.ttf (BRISOLEN_ASSETS, or
// assets/ next to the executable), else the system's DejaVu Sans.
std::string defaultFontFile();

// Size of one line of text in points when drawn at `factor` pixels per point,
// its outline included. An empty text is 0 wide and one line high.
TextSize measureText(const std::string& text, const TextFormat& format, int factor);

// Where a text's ink lies in its picture (renderText's, the text's box for an
// autosized field), in points: the glyphs' outline included, antialiasing to the
// last touched pixel. All zero for an empty text.
struct TextInk {
    double x = 0, y = 0, width = 0, height = 0;
};
TextInk textInk(const std::string& text, const TextFormat& format, int factor);

// One line of text as a premultiplied texture of scale `factor`, drawn at
// fontSize x factor pixels so it stays sharp. Null for an empty text or when
// no font can be opened. With `sharedPage` the picture is a region of a shared
// atlas page (AtlasPages) where it fits, a mipmapped one as the baked pictures'
// are, so that texts and the pictures drawn with them share calls.
TexturePtr renderText(const std::string& text, const TextFormat& format, int factor, bool sharedPage = false);

}  // namespace platform
