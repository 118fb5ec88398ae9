#include "platform/text/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "platform/app/AppContext.h"
#include "platform/app/AppIdentity.h"
#include "platform/textures/AtlasPages.h"

namespace platform {

namespace {

constexpr const char* kFontFileName = "DejaVuSans.ttf";
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

// The faces the game ships, by the name a text format gives.
struct Face {
    const char* name;
    const char* file;
};
constexpr Face kFaces[] = {{kRegularFont, kFontFileName}, {kBoldFont, "DejaVuSans-Bold.ttf"}};

std::filesystem::path executableDir() {
    // When the link cannot be read the result is an empty path, and defaultFontFile() then leaves
    // that candidate out.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// <assets>/fonts/<file> (BRISOLEN_ASSETS, or assets/ next to the executable),
// else the system's copy; empty when neither exists.
std::string findFontFile(const char* file) {
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    if (const char* assets = std::getenv(kAppIdentity.assetsVariable); assets && *assets)
        candidates.push_back(std::filesystem::path(assets) / "fonts" / file);
    auto dir = executableDir();
    if (!dir.empty()) candidates.push_back(dir / "assets" / "fonts" / file);
    candidates.push_back(std::filesystem::path(kSystemFontDir) / file);
    for (const auto& c : candidates) {
        if (std::filesystem::is_regular_file(c, ec)) return c.string();
    }
    return {};
}

}  // namespace

// One of the application context's pieces, all listed in platform/app/AppContext.h.
// Open fonts by face, pixel size and outline; SDL_ttf is started on first use and closed at exit.
class FontCache {
public:
    static FontCache& instance() { return AppContext::current().part<FontCache>(); }

    // The outline is a state of an open font, so each outline width has fonts of its own. A face
    // whose file is missing is drawn from the regular one, emboldened by SDL_ttf.
    TTF_Font* font(const std::string& name, int pixelSize, int outlinePixels = 0) {
        if (!ready_) return nullptr;
        const std::size_t face = faceOf(name);
        auto it = fonts_.find({face, pixelSize, outlinePixels});
        if (it != fonts_.end()) return it->second;
        const bool own = !files_[face].empty();
        const std::string& file = own ? files_[face] : files_[0];
        TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
        if (!f && !reported_) {
            std::cerr << "font " << file << " could not be opened: " << TTF_GetError() << "\n";
            reported_ = true;
        }
        if (f) {
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            if (!own && face != 0) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
            if (outlinePixels > 0) TTF_SetFontOutline(f, outlinePixels);
        }
        fonts_[{face, pixelSize, outlinePixels}] = f;
        return f;
    }

    ~FontCache() {
        for (auto& [key, f] : fonts_) {
            if (f) TTF_CloseFont(f);
        }
        if (ready_) TTF_Quit();
    }

    FontCache() {
        for (const Face& face : kFaces) {
            files_.push_back(findFontFile(face.file));
            if (files_.back().empty() && files_.size() > 1)
                std::cerr << "font " << face.file << " is missing; drawing \"" << face.name
                          << "\" emboldened from DejaVu Sans\n";
        }
        if (files_[0].empty()) files_[0] = std::string(kSystemFontDir) + kFontFileName;
        ready_ = TTF_Init() == 0;
        if (!ready_) std::cerr << "text cannot be drawn: " << TTF_GetError() << "\n";
    }

private:
    std::size_t faceOf(const std::string& name) {
        for (std::size_t i = 0; i < std::size(kFaces); ++i)
            if (name == kFaces[i].name) return i;
        if (!name.empty() && unknownNames_.insert(name).second)
            std::cerr << "font \"" << name << "\" is not shipped; drawing it with DejaVu Sans\n";
        return 0;
    }

    std::vector<std::string> files_;  // by face; empty for a face without a file of its own
    bool ready_ = false;
    bool reported_ = false;
    std::map<std::tuple<std::size_t, int, int>, TTF_Font*> fonts_;
    std::set<std::string> unknownNames_;
};

namespace {

// Rounds to the nearest pixel: 12.3 points at factor 2 is 24.6, so 25. A size of zero or below
// becomes 1 pixel.
int pixelSizeFor(const TextFormat& format, int factor) {
    return std::max(1, static_cast<int>(std::lround(format.fontSize * std::max(1, factor))));
}

int outlinePixelsFor(const TextFormat& format, int factor) {
    // Written as a negation so that NaN also counts as no outline. A positive outline never rounds
    // away: 0.2 points at factor 1 rounds to 0 and is raised to 1 pixel.
    if (!(format.outline > 0)) return 0;
    return std::max(1, static_cast<int>(std::lround(format.outline * std::max(1, factor))));
}

// Splits 0xRRGGBB into channels with full alpha: 0x336699 becomes 51, 102, 153, 255.
SDL_Color sdlColor(std::uint32_t rgb) {
    return {static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
            static_cast<Uint8>(rgb & 0xFF), 255};
}

// The glyphs in the text colour laid over their outline, which is wider by the
// outline on every side; both are straight-alpha 32-bit surfaces.
SDL_Surface* renderOutlined(TTF_Font* fill, TTF_Font* ring, int outlinePixels, const std::string& text,
                            const TextFormat& format) {
    SDL_Surface* under = TTF_RenderUTF8_Blended(ring, text.c_str(), sdlColor(format.outlineColor));
    SDL_Surface* over = TTF_RenderUTF8_Blended(fill, text.c_str(), sdlColor(format.color));
    // One of the two may have succeeded, so each is freed on its own before giving up.
    if (!under || !over) {
        if (under) SDL_FreeSurface(under);
        if (over) SDL_FreeSurface(over);
        return nullptr;
    }
    // Blending keeps the outline visible where the glyph surface is transparent; a plain copy
    // would wipe it out.
    SDL_SetSurfaceBlendMode(over, SDL_BLENDMODE_BLEND);
    // With an outline of 2 pixels the fill starts at (2, 2), which centres it inside the ring.
    SDL_Rect at{outlinePixels, outlinePixels, over->w, over->h};
    SDL_BlitSurface(over, nullptr, under, &at);
    SDL_FreeSurface(over);
    return under;
}

}  // namespace

std::string defaultFontFile() {
    std::string file = findFontFile(kFontFileName);
    return file.empty() ? std::string(kSystemFontDir) + kFontFileName : file;
}

TextSize measureText(const std::string& text, const TextFormat& format, int factor) {
    factor = std::max(1, factor);
    TTF_Font* font = FontCache::instance().font(format.fontName, pixelSizeFor(format, factor),
                                                outlinePixelsFor(format, factor));
    if (!font) return {};
    int w = 0, h = TTF_FontHeight(font);
    if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {};
    return {static_cast<double>(w) / factor, static_cast<double>(h) / factor};
}

namespace {

// Texts drawn and still shown somewhere, by everything that decides their pixels. Held weakly: a
// text lives as long as a field shows it (or a scene keeps it ready), and a field that shows a
// text already on screen shares its picture, which is then on the GPU already.
struct TextKey {
    std::string text, fontName;
    double fontSize, outline;
    std::uint32_t color, outlineColor;
    int factor;
    bool sharedPage;
    // Must compare every field that affects the pixels; with one left out, two different looks
    // would share a single picture.
    bool operator<(const TextKey& o) const {
        return std::tie(text, fontName, fontSize, outline, color, outlineColor, factor, sharedPage) <
               std::tie(o.text, o.fontName, o.fontSize, o.outline, o.color, o.outlineColor, o.factor,
                        o.sharedPage);
    }
};

std::map<TextKey, std::weak_ptr<Texture>>& drawnTexts() {
    static std::map<TextKey, std::weak_ptr<Texture>> texts;
    return texts;
}

TexturePtr drawText(const std::string& text, const TextFormat& format, int factor, bool sharedPage);
std::vector<std::uint8_t> drawTextPixels(const std::string& text, const TextFormat& format, int factor,
                                         int& w, int& h);

}  // namespace

TexturePtr renderText(const std::string& text, const TextFormat& format, int factor, bool sharedPage) {
    if (text.empty()) return nullptr;
    // Done before the key is built, so that factors 0 and 1 find the same entry.
    factor = std::max(1, factor);
    const TextKey key{text,         format.fontName,     format.fontSize, format.outline,
                      format.color, format.outlineColor, factor,          sharedPage};
    auto& texts = drawnTexts();
    if (auto it = texts.find(key); it != texts.end()) {
        // The entry may have expired, or its texture may be disposed while somebody still holds
        // it. Either way the text is drawn afresh and the entry replaced below.
        if (TexturePtr shown = it->second.lock(); shown && !shown->isDisposed()) return shown;
    }
    TexturePtr drawn = drawText(text, format, factor, sharedPage);
    if (!drawn) return nullptr;
    // From 256 entries on, dead ones are swept before an insertion. Live ones stay, so 256 is a
    // threshold for sweeping and not a limit on the map.
    if (texts.size() >= 256) std::erase_if(texts, [](const auto& entry) { return entry.second.expired(); });
    texts[key] = drawn;
    return drawn;
}

TextInk textInk(const std::string& text, const TextFormat& format, int factor) {
    if (text.empty()) return {};
    factor = std::max(1, factor);
    // Colours change no pixel's coverage: the rest of the format decides the ink.
    using InkKey = std::tuple<std::string, std::string, double, double, int>;
    static std::map<InkKey, TextInk> measured;
    const InkKey key{text, format.fontName, format.fontSize, format.outline, factor};
    if (auto it = measured.find(key); it != measured.end()) return it->second;
    int w = 0, h = 0;
    const std::vector<std::uint8_t> pixels = drawTextPixels(text, format, factor, w, h);
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    TextInk ink;
    if (right >= left)
        ink = {static_cast<double>(left) / factor, static_cast<double>(top) / factor,
               static_cast<double>(right + 1 - left) / factor,
               static_cast<double>(bottom + 1 - top) / factor};
    if (measured.size() >= 1024) measured.clear();
    measured[key] = ink;
    return ink;
}

namespace {

// One line of text as premultiplied RGBA pixels, w x h; empty when it cannot be drawn.
std::vector<std::uint8_t> drawTextPixels(const std::string& text, const TextFormat& format, int factor,
                                         int& w, int& h) {
    w = h = 0;
    auto& cache = FontCache::instance();
    TTF_Font* font = cache.font(format.fontName, pixelSizeFor(format, factor));
    if (!font) return {};
    const int outlinePixels = outlinePixelsFor(format, factor);
    SDL_Surface* rendered = nullptr;
    if (outlinePixels > 0) {
        TTF_Font* ring = cache.font(format.fontName, pixelSizeFor(format, factor), outlinePixels);
        if (!ring) return {};
        rendered = renderOutlined(font, ring, outlinePixels, text, format);
    } else {
        rendered = TTF_RenderUTF8_Blended(font, text.c_str(), sdlColor(format.color));
    }
    if (!rendered) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return {};
    w = rgba->w;
    h = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        const auto* src =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::uint8_t* dst = pixels.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            int a = src[x * 4 + 3];
            dst[x * 4 + 0] = static_cast<std::uint8_t>(src[x * 4 + 0] * a / 255);
            dst[x * 4 + 1] = static_cast<std::uint8_t>(src[x * 4 + 1] * a / 255);
            dst[x * 4 + 2] = static_cast<std::uint8_t>(src[x * 4 + 2] * a / 255);
            dst[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

TexturePtr drawText(const std::string& text, const TextFormat& format, int factor, bool sharedPage) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = drawTextPixels(text, format, factor, w, h);
    if (pixels.empty()) return nullptr;
    if (sharedPage) {
        // On the mipmapped pages, where the baked pictures are: a text drawn among them (a
        // token's letter between its disc and the lids) then joins their calls, and it
        // keeps its shape shown smaller. A text too large for a page keeps a texture of
        // its own.
        if (auto paged = AtlasPages::add(pixels.data(), w, h, factor, true)) return paged;
    }
    return Texture::fromPixels(std::move(pixels), w, h, factor, false);
}

}  // namespace

}  // namespace platform
