#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/textures/Ink.h"

namespace platform {

// A texture, or a region of a parent texture. Sizes are logical points:
// a picture of p pixels at scale k is p / k points wide. Pixels are RGBA with
// premultiplied alpha. A root texture keeps its pixels on the CPU until it is
// first drawn, so textures can be made (and atlases loaded) before a GL
// context exists; the upload happens on the frame thread with the context current.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    static std::shared_ptr<Texture> fromPixels(const std::uint8_t* rgbaPremultiplied, int pixelWidth,
                                               int pixelHeight, double scale = 1.0, bool mipmaps = false);
    static std::shared_ptr<Texture> fromPixels(std::vector<std::uint8_t> rgbaPremultiplied, int pixelWidth,
                                               int pixelHeight, double scale = 1.0, bool mipmaps = false);
    // region is in the parent's points; frame (optional) gives the untrimmed
    // size and the region's offset inside it (x, y are usually <= 0). With a
    // scale of its own (a picture on a shared page of another scale), the
    // region's pixels show at that scale: its size in points is its own.
    static std::shared_ptr<Texture> fromRegion(const std::shared_ptr<Texture>& parent,
                                               const Rectangle& region,
                                               std::optional<Rectangle> frame = std::nullopt,
                                               std::optional<double> scale = std::nullopt);

    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Logical size in points (the frame's size when there is a frame).
    double width() const;
    double height() const;
    double scale() const;
    int nativeWidth() const;  // pixels of this texture (the region's, for a region)
    int nativeHeight() const;
    const std::optional<Rectangle>& frame() const { return frame_; }
    const std::shared_ptr<Texture>& parent() const { return parent_; }
    const Rectangle& region() const { return region_; }  // in the parent's points; {0,0,w,h} for a root
    const Texture* root() const;
    bool mipmaps() const;
    bool isRenderTarget() const { return renderTarget_; }
    // A rectangle of this texture's points, inside the picture, where every pixel
    // is fully transparent (with room for filtering around it), or none. Drawing
    // may leave it out: a large ring or frame then fills only what it shows.
    const std::optional<Rectangle>& clearInterior() const { return clearInterior_; }
    void setClearInterior(std::optional<Rectangle> rect);
    // A convex polygon of this texture's pixels that holds all of its ink with
    // room for filtering (findInkOutline), or empty: drawing may cover just that.
    const std::vector<Point>& inkOutline() const { return inkOutline_; }
    void setInkOutline(std::vector<Point> pixels);
    // A convex polygon of this texture's pixels around the clear interior, larger
    // than it where the middle is round (findClearHole), or empty.
    const std::vector<Point>& clearHole() const { return clearHole_; }
    void setClearHole(std::vector<Point> pixels);
    // A rectangle of this texture's points where every pixel is fully opaque,
    // with room for filtering (findOpaqueInterior), or none.
    const std::optional<Rectangle>& opaqueInterior() const { return opaqueInterior_; }
    void setOpaqueInterior(std::optional<Rectangle> rect) { opaqueInterior_ = rect; }
    // Finds these from the texture's own pixels, `rgba` (premultiplied rows
    // `stride` pixels long whose pixel x, y is this texture's top left corner),
    // while they are at hand: a baked picture, an atlas page being read.
    void findInk(const std::uint8_t* rgba, int stride, int x, int y);
    // The triangles that cover the ink (outline less clear interior) in the
    // texture's unit square; null when the whole picture is to be drawn (or it
    // sits trimmed in a frame). `magnified`: for a picture shown larger than its
    // pixels, whose outline needs less room (a narrower one, if found).
    const InkMesh* inkMesh(bool magnified = false) const;

    // This texture's own number, unique in the process and never reused (a GL
    // name is, once its texture is deleted): what tells two textures apart.
    std::uint64_t uniqueId() const { return uniqueId_; }

    // Maps texture coordinates in [0, 1] of this texture to the root texture's.
    void toRootTexCoords(float& u, float& v) const;

    // The GL texture name of the root, uploading the pixels first if needed
    // (needs a current GL context). 0 once disposed.
    virtual unsigned glTexture() const;
    // Sends the root's pixels to the GPU now, if they are not there yet (needs a
    // current GL context): scenes call it while they are built, so that no
    // picture is sent during play. True when this call uploaded.
    virtual bool upload() const;
    virtual bool isUploaded() const;
    // CPU pixels of a root texture that was never uploaded, or read back, or of
    // a page's picture not yet sent: for tests and tools.
    const std::vector<std::uint8_t>& pixels() const;

    // A root texture still on the CPU keeps only its first `rows` rows (its
    // width and every region's place stay): an atlas whose regions end above
    // its picture's bottom sends no empty rows to the GPU. Does nothing to a
    // region, a render target or a texture already sent.
    void keepTopRows(int rows);

    // Releases this texture; for a root, its GL texture. Safe to repeat.
    void dispose();
    // Releases this texture, and for a region also its parent chain and the GL
    // texture; a parent shared by many owners' pictures (an atlas page) is left
    // to the others.
    void disposeWithParents();
    bool isDisposed() const { return disposed_; }

    static int liveCount();
    // Pictures sent to the GPU so far (each root texture once, on first use or
    // by upload()): the benchmarks read it per frame, and the game reports how
    // many a level sent after its start.
    static long uploadCount();
    // Counts sendings of pixels to the GPU. Everything that sends pixels (a
    // whole picture, or a part of one with glTexSubImage2D) counts here, so
    // that uploadCount() tells them all.
    static void countUploads(long count = 1);

protected:
    // A new GL texture, bound, with edges clamped and its filters set for the
    // picture to come: the driver sizes the storage by them when the first
    // level arrives (a mipmap chain for a picture without mipmaps would be a
    // third more for nothing). Unpacking is byte-aligned.
    static unsigned newGlTexture(bool mipmaps);

    Texture();
    // A shared page of pictures: the live count is of pictures, not of the pages holding them.
    struct Uncounted {};
    explicit Texture(Uncounted);
    void initRoot(std::vector<std::uint8_t> pixels, int w, int h, double scale, bool mipmaps);

    // A page that outlives each of its regions: disposeWithParents stops below it.
    virtual bool sharedByRegions() const { return false; }
    // Called once when a region of this texture is disposed, or destroyed undisposed.
    virtual void regionReleased(const Texture& /*region*/) {}
    // The CPU pixels of a region that its root still holds apart, or null.
    virtual const std::vector<std::uint8_t>* regionPixels(const Texture& /*region*/) const { return nullptr; }
    // Moves a region of this texture to another place of it, in this texture's
    // points (its size stays): for a page that lays its pictures out anew before
    // anything of it has been drawn.
    void moveRegion(const Texture& region, double x, double y);

    // Render textures set these.
    bool renderTarget_ = false;
    mutable unsigned glName_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;

private:
    std::uint64_t uniqueId_;
    std::shared_ptr<Texture> parent_;
    Rectangle region_;
    std::optional<Rectangle> frame_;
    std::optional<Rectangle> clearInterior_;
    std::vector<Point> inkOutline_;
    std::vector<Point> nearOutline_;  // for pictures shown magnified
    mutable std::shared_ptr<const InkMesh> nearMesh_;
    std::vector<Point> clearHole_;
    std::optional<Rectangle> opaqueInterior_;
    mutable std::shared_ptr<const InkMesh> inkMesh_;
    mutable bool inkMeshMade_ = false;
    double scale_ = 1.0;
    // The region's points per point of its parent: 1 unless it has a scale of its own.
    double pointsPerParentPoint_ = 1.0;
    bool mipmaps_ = false;
    bool disposed_ = false;
    bool counted_ = true;
    mutable std::vector<std::uint8_t> pixels_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace platform
