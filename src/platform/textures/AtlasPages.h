#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/textures/Texture.h"

namespace platform {

// Places rectangles on a page and takes them back, so that the space of a
// released picture serves the next one. The page is cut into columns; in a
// column, pictures sit on shelves (rows of one height class, filled left to
// right). A released rectangle goes back to its shelf's free spans, and a shelf
// with nothing left on it gives its rows back to the column. A rectangle wider
// than a column takes the same free rows of as many columns side by side as it
// spans, and gives them back to each. (stb_rect_pack packs a fixed set once
// and cannot release, which a page that lives across scenes needs.)
class PagePacker {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    PagePacker(int width, int height, int columnWidth);

    // A free rectangle of the size, or nothing when the page has no room.
    std::optional<Rect> allocate(int width, int height);
    // Gives back a rectangle that allocate returned.
    void release(const Rect& rect);
    // Makes the page larger (new columns to the right, rows below); every
    // placed rectangle stays where it is.
    void grow(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int count() const { return count_; }

private:
    struct Span {
        int start = 0, length = 0;
    };
    struct Shelf {
        int y = 0, height = 0, used = 0;
        std::vector<Span> free;  // sorted, never touching
    };
    struct Column {
        int x = 0, width = 0;
        std::vector<Shelf> shelves;  // by y
        std::vector<Span> freeRows;  // rows that no shelf holds
    };

    static int shelfHeight(int height);
    static void giveBack(std::vector<Span>& spans, Span span);
    static std::optional<int> take(std::vector<Span>& spans, int length);
    // Takes [start, start + length) out of the spans, if it is all free.
    static bool takeAt(std::vector<Span>& spans, int start, int length);
    std::optional<Rect> allocateAcross(int width, int height);

    int columnWidth_;
    int width_, height_;
    int count_ = 0;
    std::vector<Column> columns_;
};

class AtlasPage;

// Shared runtime pages for baked pictures. Each picture becomes a region
// of a page of its mipmap kind, whatever its texture scale (the region keeps
// its own), so that pictures drawn one after another come from one GL texture
// and draw in one call: a flower's petals, baked at a scale of their own, and
// its centre and ring.
//
// Around each picture its edge pixels are repeated outward (as clamping to
// the edge does for a texture of its own), so linear filtering reads nothing
// of a neighbour; on mipmapped pages pictures sit on an 8-pixel grid with 4
// pixels of that border, and their mip levels are made on the CPU from the
// picture alone, so minification down to an eighth stays clean too. (The GPU's
// mipmap generation would blend neighbours and redo the whole page for every
// picture added.)
//
// A page keeps its pictures on the CPU until it is first drawn, and grows
// (512 pixels square, doubling up to 2048) while it is still there; a picture
// added to a page already on the GPU is sent on the page's next use. Just
// before a page is first sent, its pictures are placed anew (largest first, or
// else tallest first) on the smallest page of that series that holds them all:
// placed as they came, tall narrow petals among wide pictures can need a page
// twice that size, and the GPU keeps every pixel of it. Disposing or dropping a
// picture frees its place; a page whose pictures are all gone frees its GL
// texture and takes new pictures again.
class AtlasPages {
public:
    static constexpr int kFirstPageSize = 512;
    static constexpr int kPageSize = 2048;
    // The width of a page's columns (see PagePacker). A picture whose place
    // (the picture and its border) is wider or taller than this, up to a whole
    // page, goes where a page has room for it as it stands (a wide one in rows
    // across columns), and else gets a texture of its own: it neither starts a
    // page nor makes one grow, since a page made larger for it than its
    // neighbours need would cost more than its own texture.
    static constexpr int kColumnWidth = 512;

    // A region texture of a shared page holding the picture (premultiplied RGBA,
    // width x height pixels, shown at `scale` pixels per point), or null when
    // the picture is too large for a page.
    static TexturePtr add(const std::uint8_t* rgbaPremultiplied, int width, int height, double scale,
                          bool mipmaps);

    // Sends the pictures added to pages already on the GPU (needs a current GL
    // context). The runtime calls it every frame, drawn or not, so that a
    // picture made behind a curtain goes up there rather than in the first
    // frame that shows it. Returns how many pictures went.
    static int sendPending();
    // Pages that hold at least one picture.
    static int livePages();
    // The page a texture is a region of, or null.
    static const AtlasPage* pageOf(const Texture& texture);
};

// One page: a root texture that outlives each of its regions.
class AtlasPage final : public Texture {
public:
    AtlasPage(double scale, bool mipmaps);

    // The picture's region, or null when the page has no room for it. The
    // region shows its pixels at `shownAt` pixels per point (the page's scale
    // when not given). A page still on the CPU grows for it unless `grow` is false.
    TexturePtr place(const std::uint8_t* rgba, int width, int height,
                     std::optional<double> shownAt = std::nullopt, bool grow = true);

    unsigned glTexture() const override;
    // A page is on the GPU once its texture exists and no picture waits to be sent.
    bool upload() const override;
    bool isUploaded() const override;

    int pictures() const { return static_cast<int>(slots_.size()); }
    // Places taken: fewer than pictures where pictures of the same pixels share one.
    int places() const { return static_cast<int>(places_.size()); }
    bool onGpu() const { return glName_ != 0; }
    int pendingPictures() const { return static_cast<int>(pending_.size()); }
    // Where the picture's place on the page is, border included, in pixels.
    std::optional<PagePacker::Rect> slotOf(const Texture& region) const;
    // The border around each picture and the grid its place sits on, in pixels.
    int border() const;
    int grid() const;

protected:
    bool sharedByRegions() const override { return true; }
    void regionReleased(const Texture& region) override;
    const std::vector<std::uint8_t>* regionPixels(const Texture& region) const override;

private:
    struct Pending {
        PagePacker::Rect slot;
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;  // the picture alone
    };
    // A place on the page and the pictures showing it: pictures of the same
    // pixels (a sun's beams, the rays round each token) share one.
    struct Place {
        PagePacker::Rect slot;
        int width = 0, height = 0;
        std::uint64_t digest[2] = {0, 0};
        int users = 0;
    };
    Place* placeOf(const PagePacker::Rect& slot);

    // Places every picture anew on the smallest page that holds them all, when
    // that is smaller than this one; only while no picture has been sent.
    void layOutAnew();
    // The smallest page size, and a packing of these places on it, that holds them all.
    struct Layout {
        PagePacker packer;
        std::vector<PagePacker::Rect> slots;  // each place's new slot, in the order given
        long pixels() const { return static_cast<long>(packer.width()) * packer.height(); }
    };
    std::optional<Layout> smallestLayout(const std::vector<PagePacker::Rect>& slots) const;
    std::vector<PagePacker::Rect> placeSlots() const;
    void sendPending(const Pending& picture) const;

    PagePacker packer_;
    bool mipmapped_;
    std::unordered_map<const Texture*, PagePacker::Rect> slots_;
    std::vector<Place> places_;
    mutable std::vector<Pending> pending_;
};

}  // namespace platform
