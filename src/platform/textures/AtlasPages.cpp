#include "platform/textures/AtlasPages.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <span>
#include <utility>

namespace platform {

// ---- PagePacker ----

PagePacker::PagePacker(int width, int height, int columnWidth)
    : columnWidth_(std::max(1, columnWidth)), width_(0), height_(std::max(0, height)) {
    // height_ already has its final value here, so this call only adds columns.
    grow(std::max(0, width), height_);
}

// Rounds up in steps that widen with height: 20 gives 24, 33 gives 48 and 130 gives 160.
int PagePacker::shelfHeight(int height) {
    // A few height classes, so that a shelf freed by one picture suits the next.
    auto up = [](int v, int step) { return (v + step - 1) / step * step; };
    if (height <= 32) return up(height, 8);
    if (height <= 128) return up(height, 16);
    return up(height, 32);
}

// Keeps the list sorted by start with touching spans merged, so that freed space can serve wider
// requests again. With {0,10} and {30,5} free, giving back {10,20} first makes {10,25} and then
// {0,35}.
void PagePacker::giveBack(std::vector<Span>& spans, Span span) {
    auto at = std::lower_bound(spans.begin(), spans.end(), span.start,
                               [](const Span& s, int start) { return s.start < start; });
    at = spans.insert(at, span);
    // Join the next span, then the previous one.
    if (at + 1 != spans.end() && at->start + at->length == (at + 1)->start) {
        at->length += (at + 1)->length;
        // Erasing behind `at` leaves that iterator valid for the join with the previous span.
        spans.erase(at + 1);
    }
    if (at != spans.begin() && (at - 1)->start + (at - 1)->length == at->start) {
        (at - 1)->length += at->length;
        spans.erase(at);
    }
}

// First fit, cut from the front: taking 30 from {0,100} returns 0 and leaves {30,70}. Order is
// kept, and a span used up is removed so that no empty ones collect.
std::optional<int> PagePacker::take(std::vector<Span>& spans, int length) {
    for (auto it = spans.begin(); it != spans.end(); ++it) {
        if (it->length < length) continue;
        const int start = it->start;
        it->start += length;
        it->length -= length;
        if (it->length == 0) spans.erase(it);
        return start;
    }
    return std::nullopt;
}

bool PagePacker::takeAt(std::vector<Span>& spans, int start, int length) {
    for (auto it = spans.begin(); it != spans.end(); ++it) {
        if (it->start > start) return false;
        const int end = it->start + it->length;
        if (end < start + length) continue;
        const Span before{it->start, start - it->start}, after{start + length, end - (start + length)};
        it = spans.erase(it);
        if (after.length > 0) it = spans.insert(it, after);
        if (before.length > 0) spans.insert(it, before);
        return true;
    }
    return false;
}

std::optional<PagePacker::Rect> PagePacker::allocateAcross(int width, int height) {
    const std::size_t spanned = static_cast<std::size_t>((width + columnWidth_ - 1) / columnWidth_);
    // The lowest rows free in every column of a run side by side, tried where
    // some column's free rows start.
    for (std::size_t first = 0; first + spanned <= columns_.size(); ++first) {
        const auto run = std::span(columns_).subspan(first, spanned);
        if (std::any_of(run.begin(), run.end(), [&](const Column& c) { return c.width < columnWidth_; }))
            continue;
        std::vector<int> tops;
        for (const Column& c : run)
            for (const Span& s : c.freeRows) tops.push_back(s.start);
        std::sort(tops.begin(), tops.end());
        for (int y : tops) {
            if (y + height > height_) break;
            const bool free = std::all_of(run.begin(), run.end(), [&](const Column& c) {
                return std::any_of(c.freeRows.begin(), c.freeRows.end(), [&](const Span& s) {
                    return s.start <= y && y + height <= s.start + s.length;
                });
            });
            if (!free) continue;
            for (Column& c : run) takeAt(c.freeRows, y, height);
            ++count_;
            return Rect{run.front().x, y, width, height};
        }
    }
    return std::nullopt;
}

std::optional<PagePacker::Rect> PagePacker::allocate(int width, int height) {
    if (width <= 0 || height <= 0 || height > height_ || width > width_) return std::nullopt;
    if (width > columnWidth_) return allocateAcross(width, height);
    const int wanted = shelfHeight(height);
    auto placeOn = [&](Shelf& shelf) -> std::optional<Rect> {
        if (auto x = take(shelf.free, width)) {
            ++shelf.used;
            ++count_;
            return Rect{*x, shelf.y, width, height};
        }
        return std::nullopt;
    };
    auto hasRoom = [&](const Shelf& shelf) {
        return std::any_of(shelf.free.begin(), shelf.free.end(),
                           [&](const Span& s) { return s.length >= width; });
    };
    // A shelf of about the picture's height first: the lowest with room that
    // wastes at most a quarter of its height.
    Shelf* best = nullptr;
    for (auto& column : columns_) {
        if (column.width < width) continue;
        for (auto& shelf : column.shelves) {
            if (shelf.height < height || shelf.height > std::max(wanted, height + height / 4)) continue;
            if (best && best->height <= shelf.height) continue;
            if (hasRoom(shelf)) best = &shelf;
        }
    }
    if (best) return placeOn(*best);
    // Then a new shelf, of the class's height where the rows allow, else just tall enough.
    for (int h : {wanted, height}) {
        if (h > height_) continue;
        for (auto& column : columns_) {
            if (column.width < width) continue;
            if (auto y = take(column.freeRows, h)) {
                Shelf shelf;
                shelf.y = *y;
                shelf.height = h;
                shelf.free.push_back({column.x, column.width});
                auto at = std::lower_bound(column.shelves.begin(), column.shelves.end(), shelf.y,
                                           [](const Shelf& s, int top) { return s.y < top; });
                at = column.shelves.insert(at, std::move(shelf));
                return placeOn(*at);
            }
        }
    }
    // Last, any taller shelf with room.
    for (auto& column : columns_) {
        if (column.width < width) continue;
        for (auto& shelf : column.shelves) {
            if (shelf.height >= height && hasRoom(shelf)) return placeOn(shelf);
        }
    }
    return std::nullopt;
}

void PagePacker::release(const Rect& rect) {
    if (rect.width > columnWidth_) {
        // Rows across columns: each column it spans takes its rows back.
        bool found = false;
        for (auto& column : columns_) {
            if (column.x + column.width <= rect.x || column.x >= rect.x + rect.width) continue;
            giveBack(column.freeRows, {rect.y, rect.height});
            found = true;
        }
        if (found) --count_;
        return;
    }
    for (auto& column : columns_) {
        if (rect.x < column.x || rect.x >= column.x + column.width) continue;
        auto it = std::find_if(column.shelves.begin(), column.shelves.end(),
                               [&](const Shelf& s) { return s.y == rect.y && rect.height <= s.height; });
        if (it == column.shelves.end() || it->used == 0) return;
        giveBack(it->free, {rect.x, rect.width});
        --it->used;
        --count_;
        if (it->used == 0) {
            giveBack(column.freeRows, {it->y, it->height});
            column.shelves.erase(it);
        }
        return;
    }
}

// Only ever enlarges, and leaves existing columns and shelves where they are, so rectangles
// already handed out stay valid.
void PagePacker::grow(int width, int height) {
    if (height > height_) {
        // Height comes before width, so that the columns added below start with the full new
        // height. The extra rows merge with free rows touching the old bottom edge.
        for (auto& column : columns_) giveBack(column.freeRows, {height_, height - height_});
        height_ = height;
    }
    while (width_ < width) {
        Column column;
        column.x = width_;
        // The last column takes what remains: a width of 1000 in columns of 400 gives 400, 400 and
        // 200. Later growth adds columns after it and does not widen it.
        column.width = std::min(columnWidth_, width - width_);
        if (height_ > 0) column.freeRows.push_back({0, height_});
        width_ += column.width;
        columns_.push_back(std::move(column));
    }
}

// ---- AtlasPage ----

namespace {

// On mipmapped pages: places on an 8-pixel grid with a 4-pixel border keep
// every picture's first three mip levels to itself.
constexpr int kMipGrid = 8;
// Four border pixels shrink to two at level 1 and one at level 2, still enough for linear
// filtering at the picture's edge.
constexpr int kMipBorder = 4;
// Without mipmaps one repeated pixel is all that linear filtering reads.
constexpr int kPlainGrid = 1;
constexpr int kPlainBorder = 1;
// The zeros a new page is cleared from, a band of rows at a time.
constexpr int kClearBandBytes = 512 * 1024;

// The next size a page grows to: the shorter side doubles, the width first.
void growOnce(int& width, int& height) {
    if (width <= height)
        width *= 2;
    else
        height *= 2;
}

// For values of zero or more: 21 in steps of 8 gives 24, and 24 stays 24.
int roundUp(int v, int step) {
    return (v + step - 1) / step * step;
}

// Counts the full chain down to 1 x 1, following the longer side: 512 x 256 has 10 levels.
int levelCount(int width, int height) {
    int levels = 1;
    while ((width >> (levels - 1)) > 1 || (height >> (levels - 1)) > 1) ++levels;
    return levels;
}

// Halves a premultiplied picture (box filter; an odd last row or column counts twice).
std::vector<std::uint8_t> halve(const std::vector<std::uint8_t>& src, int w, int h, int& outW, int& outH) {
    // Rounds up, so a width of 5 gives 3, and the third output column reads source column 4 twice
    // because of the clamps below.
    outW = std::max(1, (w + 1) / 2);
    outH = std::max(1, (h + 1) / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outW) * outH * 4);
    for (int y = 0; y < outH; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < outW; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < 4; ++c) {
                auto px = [&](int xx, int yy) {
                    return static_cast<int>(src[(static_cast<std::size_t>(yy) * w + xx) * 4 + c]);
                };
                // Adding 2 before dividing by 4 rounds to nearest, which keeps repeated halving
                // from darkening the picture.
                out[(static_cast<std::size_t>(y) * outW + x) * 4 + c] =
                    static_cast<std::uint8_t>((px(x0, y0) + px(x1, y0) + px(x0, y1) + px(x1, y1) + 2) / 4);
            }
        }
    }
    return out;
}

struct Registry {
    // By mipmap kind.
    std::map<bool, std::vector<std::weak_ptr<AtlasPage>>> pages;
};

Registry& registry() {
    // Never destroyed: regions may still be let go during exit.
    static auto* r = new Registry;
    return *r;
}

}  // namespace

AtlasPage::AtlasPage(double scale, bool mipmaps)
    : Texture(Uncounted{}),
      packer_(AtlasPages::kFirstPageSize, AtlasPages::kFirstPageSize, AtlasPages::kColumnWidth),
      mipmapped_(mipmaps) {
    initRoot({}, packer_.width(), packer_.height(), scale, mipmaps);
}

int AtlasPage::border() const {
    return mipmapped_ ? kMipBorder : kPlainBorder;
}

int AtlasPage::grid() const {
    return mipmapped_ ? kMipGrid : kPlainGrid;
}

// The slot includes the border and any rounding, so it is larger than the picture itself.
std::optional<PagePacker::Rect> AtlasPage::slotOf(const Texture& region) const {
    auto it = slots_.find(&region);
    if (it == slots_.end()) return std::nullopt;
    return it->second;
}

namespace {

// Two independent 64-bit digests of a picture's pixels: pictures whose sizes
// and digests all agree are taken to be the same.
void digestOf(const std::uint8_t* rgba, std::size_t bytes, std::uint64_t out[2]) {
    std::uint64_t a = 1469598103934665603ull, b = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < bytes; ++i) {
        a = (a ^ rgba[i]) * 1099511628211ull;
        b = (b + rgba[i] + 1) * 0xBF58476D1CE4E5B9ull;
        b ^= b >> 29;
    }
    out[0] = a;
    out[1] = b;
}

}  // namespace

AtlasPage::Place* AtlasPage::placeOf(const PagePacker::Rect& slot) {
    for (Place& p : places_)
        if (p.slot.x == slot.x && p.slot.y == slot.y) return &p;
    return nullptr;
}

TexturePtr AtlasPage::place(const std::uint8_t* rgba, int width, int height, std::optional<double> shownAt,
                            bool grow) {
    if (isDisposed() || rgba == nullptr || width <= 0 || height <= 0) return nullptr;
    const int b = border();
    const double k = scale();
    auto self = shared_from_this();
    auto regionAt = [&](const PagePacker::Rect& slot) {
        TexturePtr region = Texture::fromRegion(
            self, {(slot.x + b) / k, (slot.y + b) / k, width / k, height / k}, std::nullopt, shownAt);
        slots_[region.get()] = slot;
        return region;
    };
    std::uint64_t digest[2];
    digestOf(rgba, static_cast<std::size_t>(width) * height * 4, digest);
    for (Place& p : places_) {
        if (p.width == width && p.height == height && p.digest[0] == digest[0] && p.digest[1] == digest[1]) {
            ++p.users;
            return regionAt(p.slot);
        }
    }

    const int slotW = roundUp(width + 2 * b, grid()), slotH = roundUp(height + 2 * b, grid());
    auto slot = packer_.allocate(slotW, slotH);
    // Still only on the CPU: the page may grow, and every place on it stays valid.
    while (!slot && grow && !onGpu() && std::min(packer_.width(), packer_.height()) < AtlasPages::kPageSize) {
        int w = packer_.width(), h = packer_.height();
        growOnce(w, h);
        packer_.grow(w, h);
        initRoot({}, packer_.width(), packer_.height(), scale(), mipmapped_);
        slot = packer_.allocate(slotW, slotH);
    }
    if (!slot) return nullptr;
    // A picture that may not make the page grow may not make it larger when it is laid out
    // anew before it is sent either.
    if (!grow && !onGpu()) {
        const long current = static_cast<long>(pixelWidth_) * pixelHeight_;
        const auto eventual = [&](const std::vector<PagePacker::Rect>& slots) {
            const auto layout = smallestLayout(slots);
            return layout ? std::min(current, layout->pixels()) : current;
        };
        auto without = placeSlots();
        auto with = without;
        with.push_back(*slot);
        if (eventual(with) > eventual(without)) {
            packer_.release(*slot);
            return nullptr;
        }
    }

    Place place;
    place.slot = *slot;
    place.width = width;
    place.height = height;
    place.digest[0] = digest[0];
    place.digest[1] = digest[1];
    place.users = 1;
    places_.push_back(place);
    Pending picture;
    picture.slot = *slot;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    pending_.push_back(std::move(picture));
    return regionAt(*slot);
}

void AtlasPage::regionReleased(const Texture& region) {
    auto it = slots_.find(&region);
    if (it == slots_.end()) return;
    const PagePacker::Rect slot = it->second;
    slots_.erase(it);
    if (Place* place = placeOf(slot); place != nullptr && --place->users > 0) return;
    packer_.release(slot);
    std::erase_if(places_, [&](const Place& p) { return p.slot.x == slot.x && p.slot.y == slot.y; });
    std::erase_if(pending_, [&](const Pending& p) { return p.slot.x == slot.x && p.slot.y == slot.y; });
    if (slots_.empty() && glName_ != 0) {
        // Nothing left to show: the page gives its memory back until it is filled again.
        GLuint name = glName_;
        glDeleteTextures(1, &name);
        glName_ = 0;
    }
}

const std::vector<std::uint8_t>* AtlasPage::regionPixels(const Texture& region) const {
    auto it = slots_.find(&region);
    if (it == slots_.end()) return nullptr;
    for (const auto& p : pending_)
        if (p.slot.x == it->second.x && p.slot.y == it->second.y) return &p.pixels;
    return nullptr;
}

// Writes into whichever texture is bound, so the page's own must be bound before the call.
void AtlasPage::sendPending(const Pending& picture) const {
    // The whole place: the picture with its edge pixels repeated out to the place's edges.
    int w = picture.slot.width, h = picture.slot.height;
    const int b = border();
    std::vector<std::uint8_t> bordered(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Clamping repeats the edge rows: with border 1 and a picture 3 high, slot rows 0 to 4
        // read rows 0, 0, 1, 2, 2. Space added by rounding to the grid is filled the same way.
        const int sy = std::clamp(y - b, 0, picture.height - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - b, 0, picture.width - 1);
            const auto from =
                picture.pixels.begin() + (static_cast<std::ptrdiff_t>(sy) * picture.width + sx) * 4;
            std::copy(from, from + 4, bordered.begin() + (static_cast<std::ptrdiff_t>(y) * w + x) * 4);
        }
    }
    const int levels = mipmapped_ ? levelCount(pixelWidth_, pixelHeight_) : 1;
    const std::vector<std::uint8_t>* level = &bordered;
    std::vector<std::uint8_t> smaller;
    for (int l = 0; l < levels; ++l) {
        if (l > 0) {
            int nw = 0, nh = 0;
            // From the second halving on, `level` points at `smaller` itself. That works because
            // halve() returns a new vector, and the old one is replaced only after it has been
            // read.
            smaller = halve(*level, w, h, nw, nh);
            level = &smaller;
            w = nw;
            h = nh;
        }
        // Exact for slots on the 8-pixel grid down to level 3: x 40 becomes 20, 10, 5. Deeper
        // levels round down, and neighbouring pictures may then touch.
        const int x = picture.slot.x >> l, y = picture.slot.y >> l;
        const int levelW = std::max(1, pixelWidth_ >> l), levelH = std::max(1, pixelHeight_ >> l);
        // halve() rounds sizes up while the page's levels round down, so a small level can stick
        // out past the edge; a negative or zero rest is skipped.
        const int sendW = std::min(w, levelW - x), sendH = std::min(h, levelH - y);
        if (sendW <= 0 || sendH <= 0) continue;
        // OpenGL ES 2.0 has no row length setting for uploads, so rows must be contiguous. Cutting
        // the height alone needs no copy, as the surplus rows are simply not read.
        if (sendW == w) {
            glTexSubImage2D(GL_TEXTURE_2D, l, x, y, sendW, sendH, GL_RGBA, GL_UNSIGNED_BYTE, level->data());
        } else {
            // Cut at the page's edge (deep levels only): rows of the narrower width.
            std::vector<std::uint8_t> cut(static_cast<std::size_t>(sendW) * sendH * 4);
            for (int row = 0; row < sendH; ++row)
                std::copy_n(level->begin() + static_cast<std::ptrdiff_t>(row) * w * 4, sendW * 4,
                            cut.begin() + static_cast<std::ptrdiff_t>(row) * sendW * 4);
            glTexSubImage2D(GL_TEXTURE_2D, l, x, y, sendW, sendH, GL_RGBA, GL_UNSIGNED_BYTE, cut.data());
        }
    }
}

std::optional<AtlasPage::Layout> AtlasPage::smallestLayout(const std::vector<PagePacker::Rect>& slots) const {
    // Two orders, each then as the pictures came: largest first, where the large ones open
    // columns that the small ones fill in; and tallest first, where a tall shelf takes wide
    // pictures beside narrow ones.
    auto area = [](const PagePacker::Rect& r) { return static_cast<long>(r.width) * r.height; };
    std::vector<std::size_t> byArea(slots.size());
    for (std::size_t i = 0; i < byArea.size(); ++i) byArea[i] = i;
    std::vector<std::size_t> byHeight = byArea;
    std::stable_sort(byArea.begin(), byArea.end(),
                     [&](std::size_t a, std::size_t b) { return area(slots[a]) > area(slots[b]); });
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [&](std::size_t a, std::size_t b) { return slots[a].height > slots[b].height; });
    // The sizes a page grows through, smallest first, up to the largest.
    for (int w = AtlasPages::kFirstPageSize, h = AtlasPages::kFirstPageSize;
         std::max(w, h) <= AtlasPages::kPageSize; growOnce(w, h)) {
        for (const auto* order : {&byArea, &byHeight}) {
            Layout layout{PagePacker(w, h, AtlasPages::kColumnWidth),
                          std::vector<PagePacker::Rect>(slots.size())};
            bool all = true;
            for (std::size_t i : *order) {
                auto slot = layout.packer.allocate(slots[i].width, slots[i].height);
                if (!slot) {
                    all = false;
                    break;
                }
                layout.slots[i] = *slot;
            }
            if (all) return layout;
        }
    }
    return std::nullopt;
}

std::vector<PagePacker::Rect> AtlasPage::placeSlots() const {
    std::vector<PagePacker::Rect> slots;
    slots.reserve(places_.size());
    for (const Place& place : places_) slots.push_back(place.slot);
    return slots;
}

void AtlasPage::layOutAnew() {
    // Every place still waits to be sent while the page has no GL texture: pictures move freely.
    if (glName_ != 0 || places_.size() < 2 || pending_.size() != places_.size()) return;
    auto layout = smallestLayout(placeSlots());
    if (!layout || layout->pixels() >= static_cast<long>(pixelWidth_) * pixelHeight_) return;
    const std::vector<PagePacker::Rect>& moved = layout->slots;
    // Every slot, region and pending picture at an old place goes to that place's new one.
    auto movedFrom = [&](const PagePacker::Rect& old) -> const PagePacker::Rect& {
        for (std::size_t i = 0; i < places_.size(); ++i)
            if (places_[i].slot.x == old.x && places_[i].slot.y == old.y) return moved[i];
        return old;
    };
    const double k = scale();
    const int b = border();
    for (auto& [region, slot] : slots_) {
        slot = movedFrom(slot);
        moveRegion(*region, (slot.x + b) / k, (slot.y + b) / k);
    }
    for (Pending& picture : pending_) picture.slot = movedFrom(picture.slot);
    for (std::size_t i = 0; i < places_.size(); ++i) places_[i].slot = moved[i];
    const int w = layout->packer.width(), h = layout->packer.height();
    packer_ = std::move(layout->packer);
    initRoot({}, w, h, k, mipmapped_);
}

unsigned AtlasPage::glTexture() const {
    if (isDisposed()) return 0;
    if (glName_ == 0) {
        if (slots_.empty()) return 0;
        // Drawing a page (a const use) is what first sends it, and nothing of it is on the GPU yet.
        const_cast<AtlasPage*>(this)->layOutAnew();
        const GLuint name = newGlTexture(mipmapped_);
        // Clear to start with: deep mip levels reach past the pictures' borders. The clear goes
        // in bands of rows, so that a full page costs no second full-size copy on the CPU.
        const int levels = mipmapped_ ? levelCount(pixelWidth_, pixelHeight_) : 1;
        const int bandRows = std::max(1, kClearBandBytes / (pixelWidth_ * 4));
        const std::vector<std::uint8_t> clear(static_cast<std::size_t>(pixelWidth_) * 4 * bandRows, 0);
        for (int l = 0; l < levels; ++l) {
            const int w = std::max(1, pixelWidth_ >> l), h = std::max(1, pixelHeight_ >> l);
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            for (int y = 0; y < h; y += bandRows)
                glTexSubImage2D(GL_TEXTURE_2D, l, 0, y, w, std::min(bandRows, h - y), GL_RGBA,
                                GL_UNSIGNED_BYTE, clear.data());
        }
        glName_ = name;
        for (const auto& picture : pending_) sendPending(picture);
        // Counted as the pictures it carries, as if each had gone up on its own.
        countUploads(static_cast<long>(std::max<std::size_t>(1, pending_.size())));
    } else if (!pending_.empty()) {
        glBindTexture(GL_TEXTURE_2D, glName_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (const auto& picture : pending_) sendPending(picture);
        countUploads(static_cast<long>(pending_.size()));
    }
    // Sent: the GPU holds them now.
    std::vector<Pending>().swap(pending_);
    return glName_;
}

// True only when this call had something to send; an empty page or one already up to date gives
// false.
bool AtlasPage::upload() const {
    if (isDisposed() || slots_.empty() || isUploaded()) return false;
    glTexture();
    return true;
}

// A picture placed later makes this false again until it has been sent.
bool AtlasPage::isUploaded() const {
    return glName_ != 0 && pending_.empty();
}

// ---- AtlasPages ----

TexturePtr AtlasPages::add(const std::uint8_t* rgba, int width, int height, double scale, bool mipmaps) {
    if (rgba == nullptr || width <= 0 || height <= 0) return nullptr;
    const int b = mipmaps ? kMipBorder : kPlainBorder, g = mipmaps ? kMipGrid : kPlainGrid;
    const int slotW = roundUp(width + 2 * b, g), slotH = roundUp(height + 2 * b, g);
    if (slotW > kPageSize || slotH > kPageSize) return nullptr;
    const bool large = slotW > kColumnWidth || slotH > kColumnWidth;
    auto& pages = registry().pages[mipmaps];
    std::erase_if(pages, [](const std::weak_ptr<AtlasPage>& p) {
        auto page = p.lock();
        return !page || page->isDisposed();
    });
    for (const auto& weak : pages) {
        if (auto page = weak.lock()) {
            if (auto region = page->place(rgba, width, height, scale, !large)) return region;
        }
    }
    // A large picture goes only where a page has room as it stands.
    if (large) return nullptr;
    auto page = std::make_shared<AtlasPage>(scale, mipmaps);
    pages.push_back(page);
    return page->place(rgba, width, height, scale);
}

// Tops up pages that are already on the GPU. Pages not there yet are left to glTexture(), which
// sends their whole queue on first use.
int AtlasPages::sendPending() {
    int sent = 0;
    for (const auto& [kind, pages] : registry().pages) {
        for (const auto& weak : pages) {
            auto page = weak.lock();
            if (!page || page->isDisposed() || !page->onGpu() || page->pendingPictures() == 0) continue;
            // Counted before upload(), which empties the queue.
            sent += page->pendingPictures();
            page->upload();
        }
    }
    return sent;
}

// Counts pages that carry at least one picture; a page emptied but still held elsewhere is left
// out.
int AtlasPages::livePages() {
    int count = 0;
    for (const auto& [kind, pages] : registry().pages) {
        for (const auto& weak : pages) {
            auto page = weak.lock();
            if (page && page->pictures() > 0) ++count;
        }
    }
    return count;
}

const AtlasPage* AtlasPages::pageOf(const Texture& texture) {
    // Null both for a texture without a parent and for a region of some other kind of texture.
    return dynamic_cast<const AtlasPage*>(texture.parent().get());
}

}  // namespace platform
