#include "platform/text/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace platform {

namespace {

constexpr const char* kFontFileName = "DejaVuSans.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// Open fonts by pixel size; SDL_ttf is started on first use and closed at exit.
class FontCache {
public:
    static FontCache& instance() {
        static FontCache cache;
        return cache;
    }

    TTF_Font* font(int pixelSize) {
        if (!ready_) return nullptr;
        auto it = fonts_.find(pixelSize);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file_.c_str(), pixelSize);
        if (!f && !reported_) {
            std::cerr << "font " << file_ << " could not be opened: " << TTF_GetError() << "\n";
            reported_ = true;
        }
        if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        fonts_[pixelSize] = f;
        return f;
    }

    void noteFontName(const std::string& name) {
        if (name.empty() || name == "DejaVu Sans" || !unknownNames_.insert(name).second) return;
        std::cerr << "font \"" << name << "\" is not shipped; drawing it with DejaVu Sans\n";
    }

    ~FontCache() {
        for (auto& [size, f] : fonts_) {
            if (f) TTF_CloseFont(f);
        }
        if (ready_) TTF_Quit();
    }

private:
    FontCache() : file_(defaultFontFile()) {
        ready_ = TTF_Init() == 0;
        if (!ready_) std::cerr << "text cannot be drawn: " << TTF_GetError() << "\n";
    }
    std::string file_;
    bool ready_ = false;
    bool reported_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::set<std::string> unknownNames_;
};

int pixelSizeFor(const TextFormat& format, int factor) {
    return std::max(1, static_cast<int>(std::lround(format.fontSize * std::max(1, factor))));
}

}  // namespace

std::string defaultFontFile() {
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    if (const char* assets = std::getenv("BRISOLEN_ASSETS"); assets && *assets)
        candidates.push_back(std::filesystem::path(assets) / "fonts" / kFontFileName);
    auto dir = executableDir();
    if (!dir.empty()) candidates.push_back(dir / "assets" / "fonts" / kFontFileName);
    for (const auto& c : candidates) {
        if (std::filesystem::is_regular_file(c, ec)) return c.string();
    }
    return kSystemFont;
}

TextSize measureText(const std::string& text, const TextFormat& format, int factor) {
    factor = std::max(1, factor);
    auto& cache = FontCache::instance();
    cache.noteFontName(format.fontName);
    TTF_Font* font = cache.font(pixelSizeFor(format, factor));
    if (!font) return {};
    int w = 0, h = TTF_FontHeight(font);
    if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {};
    return {static_cast<double>(w) / factor, static_cast<double>(h) / factor};
}

TexturePtr renderText(const std::string& text, const TextFormat& format, int factor) {
    if (text.empty()) return nullptr;
    factor = std::max(1, factor);
    auto& cache = FontCache::instance();
    cache.noteFontName(format.fontName);
    TTF_Font* font = cache.font(pixelSizeFor(format, factor));
    if (!font) return nullptr;
    SDL_Color color{static_cast<Uint8>((format.color >> 16) & 0xFF),
                    static_cast<Uint8>((format.color >> 8) & 0xFF), static_cast<Uint8>(format.color & 0xFF),
                    255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    int w = rgba->w, h = rgba->h;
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
    return Texture::fromPixels(std::move(pixels), w, h, factor, false);
}

}  // namespace platform
