/*
 * Holds pictures as a tree: a root owns the pixels and later the GL name, while a region keeps a
 * shared reference to its parent and borrows both. Pixels wait on the CPU until someone asks for
 * the GL name or calls for the upload, which sends them and then frees the buffer. Ink shapes
 * therefore have to be found before that. The triangles made from them are built at first use and
 * kept until a shape changes. Uploading and deleting GL textures need the context current.
 */
#include "platform/textures/Texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {

namespace {
int g_liveTextures = 0;
long g_uploads = 0;
const std::vector<std::uint8_t> kNoPixels;
// Textures may be made off the frame thread (pictures decoded ahead): the count is atomic.
std::atomic<std::uint64_t> g_lastUniqueId{0};
std::uint64_t nextUniqueId() {
    // The increment comes first, so the first texture gets 1 and 0 is not handed out at the start.
    return ++g_lastUniqueId;
}
}  // namespace

Texture::Texture() : uniqueId_(nextUniqueId()) {
    ++g_liveTextures;
}

Texture::Texture(Uncounted) : uniqueId_(nextUniqueId()), counted_(false) {}

Texture::~Texture() {
    if (counted_) --g_liveTextures;
    // A region reports its end once: when disposed_ is set, dispose() has already done it. parent_
    // is let go only after this body, so the parent is still alive for the call.
    if (parent_ && !disposed_) parent_->regionReleased(*this);
    // A root texture that was uploaded and never disposed is released here.
    if (glName_ != 0 && !parent_) {
        GLuint name = glName_;
        glDeleteTextures(1, &name);
        glName_ = 0;
    }
}

int Texture::liveCount() {
    return g_liveTextures;
}

long Texture::uploadCount() {
    return g_uploads;
}

void Texture::countUploads(long count) {
    g_uploads += count;
}

namespace {

// The next smaller level of a mipmap chain: each texel the mean of the 2 x 2
// (or, along a side of one texel, 2 x 1) texels above it. Pixels are
// premultiplied, so a plain mean is the right filter.
std::vector<std::uint8_t> halve(const std::uint8_t* src, int w, int h, int& outW, int& outH) {
    outW = std::max(1, w / 2);
    outH = std::max(1, h / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outW) * outH * 4);
    // A side of one texel has no neighbour, so its step is 0 and the same texel is read twice. The
    // sum keeps its four terms and the division by 4 stays right.
    const int stepX = w > 1 ? 1 : 0, stepY = h > 1 ? 1 : 0;
    for (int y = 0; y < outH; ++y) {
        const std::uint8_t* row0 = src + static_cast<std::size_t>(std::min(h - 1, y * 2)) * w * 4;
        const std::uint8_t* row1 = src + static_cast<std::size_t>(std::min(h - 1, y * 2 + stepY)) * w * 4;
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * outW * 4;
        for (int x = 0; x < outW; ++x) {
            const int x0 = std::min(w - 1, x * 2) * 4, x1 = std::min(w - 1, x * 2 + stepX) * 4;
            // The 2 added rounds to nearest: 10, 10, 11 and 11 sum to 42 and give 11, where plain
            // division would give 10 and darken the chain level by level.
            for (int c = 0; c < 4; ++c)
                dst[x * 4 + c] = static_cast<std::uint8_t>(
                    (row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c] + 2) / 4);
        }
    }
    return out;
}

}  // namespace

void Texture::initRoot(std::vector<std::uint8_t> pixels, int w, int h, double scale, bool mipmaps) {
    pixels_ = std::move(pixels);
    pixelWidth_ = w;
    pixelHeight_ = h;
    // Sizes in points are pixels divided by this, so a scale of zero, below zero or NaN becomes 1.
    scale_ = scale > 0 ? scale : 1.0;
    mipmaps_ = mipmaps;
    // A root's region is the whole picture in its own points (512 pixels at scale 2 make 256);
    // toRootTexCoords() divides by it.
    region_ = {0, 0, w / scale_, h / scale_};
}

std::shared_ptr<Texture> Texture::fromPixels(const std::uint8_t* rgba, int w, int h, double scale,
                                             bool mipmaps) {
    std::vector<std::uint8_t> copy;
    if (rgba != nullptr && w > 0 && h > 0) copy.assign(rgba, rgba + static_cast<std::size_t>(w) * h * 4);
    return fromPixels(std::move(copy), w, h, scale, mipmaps);
}

std::shared_ptr<Texture> Texture::fromPixels(std::vector<std::uint8_t> rgba, int w, int h, double scale,
                                             bool mipmaps) {
    std::shared_ptr<Texture> t(new Texture());
    // glTexImage2D reads width * height * 4 bytes whatever the vector holds, so a short buffer is
    // filled up with zeros, which are transparent pixels. A null picture arrives here as an empty
    // buffer.
    if (rgba.size() < static_cast<std::size_t>(w) * h * 4)
        rgba.resize(static_cast<std::size_t>(w) * h * 4, 0);
    t->initRoot(std::move(rgba), w, h, scale, mipmaps);
    return t;
}

std::shared_ptr<Texture> Texture::fromRegion(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                             std::optional<Rectangle> frame, std::optional<double> scale) {
    std::shared_ptr<Texture> t(new Texture());
    t->parent_ = parent;
    t->region_ = region;
    t->frame_ = frame;
    const double parentScale = parent ? parent->scale() : 1.0;
    t->scale_ = parentScale;
    t->mipmaps_ = parent ? parent->mipmaps() : false;
    // Points times scale can come out a hair under the whole pixel count, and the cast alone would
    // then lose a pixel; adding 0.5 rounds to nearest.
    t->pixelWidth_ = static_cast<int>(region.width * parentScale + 0.5);
    t->pixelHeight_ = static_cast<int>(region.height * parentScale + 0.5);
    // region_ stays in the parent's points; only the size shown changes. With a parent at scale 2
    // and an own scale of 1, a region 50 points wide has 100 pixels, the ratio is 2 and it shows
    // 100 points wide.
    if (scale && *scale > 0 && *scale != parentScale) {
        t->scale_ = *scale;
        t->pointsPerParentPoint_ = parentScale / *scale;
    }
    return t;
}

void Texture::setClearInterior(std::optional<Rectangle> rect) {
    clearInterior_ = rect;
    inkMeshMade_ = false;
}

void Texture::setInkOutline(std::vector<Point> pixels) {
    inkOutline_ = std::move(pixels);
    // The narrow outline belonged to the old hull, so it goes with it.
    nearOutline_.clear();
    inkMeshMade_ = false;
}

void Texture::setClearHole(std::vector<Point> pixels) {
    clearHole_ = std::move(pixels);
    inkMeshMade_ = false;
}

void Texture::findInk(const std::uint8_t* rgba, int stride, int x, int y) {
    const int w = pixelWidth_, h = pixelHeight_;
    const std::vector<Point> hull = findInkHull(rgba, stride, x, y, w, h);
    setInkOutline(widenInkHull(hull, kInkMargin, w, h));
    // Must follow setInkOutline(), which clears it. Where the wide outline did not pay, the narrow
    // one is left empty too.
    nearOutline_ = inkOutline_.empty() ? std::vector<Point>{} : widenInkHull(hull, kInkNearMargin, w, h);
    std::optional<Rectangle> clear = findClearInterior(rgba, stride, x, y, w, h);
    // The hole grows from the interior in pixels, so this has to run before the interior is turned
    // into points below.
    setClearHole(clear ? findClearHole(rgba, stride, x, y, w, h, *clear) : std::vector<Point>{});
    // The interior is kept in points.
    const double sx = w / std::max(1e-9, width()), sy = h / std::max(1e-9, height());
    // sx and sy are pixels per point: 200 pixels shown 100 points wide give 2, so an interior
    // starting at pixel 40 starts at point 20.
    if (clear) *clear = {clear->x / sx, clear->y / sy, clear->width / sx, clear->height / sy};
    setClearInterior(clear);
    std::optional<Rectangle> opaque = findOpaqueInterior(rgba, stride, x, y, w, h);
    if (opaque) *opaque = {opaque->x / sx, opaque->y / sy, opaque->width / sx, opaque->height / sy};
    opaqueInterior_ = opaque;
}

const InkMesh* Texture::inkMesh(bool magnified) const {
    if (!inkMeshMade_) {
        // Set before building, so that a null result is remembered as well and not worked out
        // again at each draw.
        inkMeshMade_ = true;
        inkMesh_ = nearMesh_ = nullptr;
        const double w = width(), h = height();
        if (!frame_ && pixelWidth_ > 0 && pixelHeight_ > 0 && w > 0 && h > 0) {
            auto unit = [&](const std::vector<Point>& pixels) {
                std::vector<Point> out;
                for (const Point& p : pixels) out.push_back({p.x / pixelWidth_, p.y / pixelHeight_});
                return out;
            };
            std::vector<Point> hole = unit(clearHole_);
            // The polygon hole is preferred; the interior rectangle stands in when there is none.
            // It is in points, so it is divided by the size in points, where the outlines are
            // divided by the size in pixels.
            if (hole.empty() && clearInterior_) {
                const Rectangle r{clearInterior_->x / w, clearInterior_->y / h, clearInterior_->width / w,
                                  clearInterior_->height / h};
                hole = {{r.left(), r.top()},
                        {r.right(), r.top()},
                        {r.right(), r.bottom()},
                        {r.left(), r.bottom()}};
            }
            inkMesh_ = InkMesh::make(unit(inkOutline_), hole);
            if (!nearOutline_.empty()) nearMesh_ = InkMesh::make(unit(nearOutline_), hole);
        }
    }
    // A magnified picture falls back to the ordinary mesh when it has no narrow one. The pointer
    // belongs to this texture: the first call after a shape was set replaces the mesh, so do not
    // keep it.
    return magnified && nearMesh_ ? nearMesh_.get() : inkMesh_.get();
}

double Texture::width() const {
    if (frame_) return frame_->width;
    // A scale of its own: exactly its pixels at that scale.
    return pointsPerParentPoint_ == 1.0 ? region_.width : pixelWidth_ / scale_;
}
double Texture::height() const {
    if (frame_) return frame_->height;
    return pointsPerParentPoint_ == 1.0 ? region_.height : pixelHeight_ / scale_;
}
double Texture::scale() const {
    return scale_;
}
int Texture::nativeWidth() const {
    return pixelWidth_;
}
int Texture::nativeHeight() const {
    return pixelHeight_;
}
bool Texture::mipmaps() const {
    return mipmaps_;
}

const Texture* Texture::root() const {
    const Texture* t = this;
    while (t->parent_) t = t->parent_.get();
    return t;
}

void Texture::toRootTexCoords(float& u, float& v) const {
    // Walk up: each region maps [0,1] of itself into its parent's [0,1].
    const Texture* t = this;
    double uu = u, vv = v;
    // With a parent 256 points wide and a region at x 64, 128 wide, u 0.25 becomes (64 + 32) / 256
    // = 0.375. The frame takes no part: u and v are of the trimmed picture.
    while (t->parent_) {
        const Texture* p = t->parent_.get();
        // A region's own regions are in its points.
        double pw = p->region_.width * p->pointsPerParentPoint_,
               ph = p->region_.height * p->pointsPerParentPoint_;
        if (pw > 0 && ph > 0) {
            uu = (t->region_.x + uu * t->region_.width) / pw;
            vv = (t->region_.y + vv * t->region_.height) / ph;
        }
        t = p;
    }
    u = static_cast<float>(uu);
    v = static_cast<float>(vv);
}

unsigned Texture::glTexture() const {
    const Texture* r = root();
    // A disposed region gives 0 even while its root lives on. Otherwise the call goes to the
    // root's own virtual method, so an override there decides.
    if (r != this) return disposed_ ? 0 : r->glTexture();
    if (disposed_) return 0;
    if (glName_ == 0 && !renderTarget_) upload();
    return glName_;
}

bool Texture::isUploaded() const {
    const Texture* r = root();
    if (r != this) return r->isUploaded();
    return glName_ != 0 || renderTarget_;
}

unsigned Texture::newGlTexture(bool mipmaps) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // OpenGL ES 2.0 samples pictures whose sides are not powers of two only with clamped edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    return name;
}

bool Texture::upload() const {
    const Texture* r = root();
    if (r != this) return !disposed_ && r->upload();
    if (disposed_ || glName_ != 0 || renderTarget_) return false;
    const GLuint name = newGlTexture(mipmaps_);
    // newGlTexture() left the new texture bound, so this and the levels below fill it. It is still
    // bound on return, in place of what was bound before.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelWidth_, pixelHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels_.empty() ? nullptr : pixels_.data());
    countUploads();
    if (mipmaps_) {
        // The smaller levels are made here rather than by glGenerateMipmap: a software renderer
        // draws each level through its blitter (the first call of a run cost 236 ms on llvmpipe,
        // later ones 2 to 60 ms), where halving a picture on the CPU takes well under a millisecond.
        std::vector<std::uint8_t> level;
        const std::uint8_t* above = pixels_.empty() ? nullptr : pixels_.data();
        int w = pixelWidth_, h = pixelHeight_;
        for (int index = 1; above != nullptr && (w > 1 || h > 1); ++index) {
            int nw = 0, nh = 0;
            // halve() returns a new buffer before the old one is replaced, so `above` may point
            // into `level` while it is read. An 8 x 4 picture gives 4 x 2, 2 x 1 and 1 x 1; GL
            // needs the chain down to 1 x 1 before it will sample with mipmaps.
            level = halve(above, w, h, nw, nh);
            glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
            above = level.data();
            w = nw;
            h = nh;
        }
        if (above == nullptr) glGenerateMipmap(GL_TEXTURE_2D);
    }
    glName_ = name;
    // The GPU holds the picture now; keep no second copy.
    std::vector<std::uint8_t>().swap(pixels_);
    return true;
}

void Texture::moveRegion(const Texture& region, double x, double y) {
    // Only a direct region may be moved, since its place is in its parent's points.
    if (region.parent_.get() != this) return;
    // The region is one of this texture's own, made (never const) by fromRegion.
    auto& moved = const_cast<Texture&>(region);
    moved.region_.x = x;
    moved.region_.y = y;
}

void Texture::keepTopRows(int rows) {
    if (parent_ || renderTarget_ || disposed_ || glName_ != 0 || rows <= 0 || rows >= pixelHeight_) return;
    const std::size_t kept = static_cast<std::size_t>(pixelWidth_) * rows * 4;
    if (pixels_.size() < kept) return;
    // No copy: the buffer goes when the picture is sent.
    pixels_.resize(kept);
    // Regions keep their points, and toRootTexCoords() divides by the new height: at scale 1, a
    // region at y 100 of 1000 rows cut to 500 starts at v 0.2 instead of 0.1.
    pixelHeight_ = rows;
    region_.height = rows / scale_;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    const Texture* r = root();
    if (r == this) return pixels_;
    // The direct parent is asked, not the root. Without an answer the shared empty vector is
    // returned, so the reference stays valid.
    const std::vector<std::uint8_t>* own = parent_->regionPixels(*this);
    return own ? *own : kNoPixels;
}

void Texture::dispose() {
    if (disposed_) return;
    // Set before the parent is told, so a call that comes back here returns at once and the
    // destructor does not report the region again.
    disposed_ = true;
    if (parent_) parent_->regionReleased(*this);
    if (!parent_) {
        if (glName_ != 0) {
            GLuint name = glName_;
            glDeleteTextures(1, &name);
            glName_ = 0;
        }
        // Swapping with an empty vector frees the memory, where clear() would keep the capacity.
        std::vector<std::uint8_t>().swap(pixels_);
    }
}

void Texture::disposeWithParents() {
    // dispose() leaves parent_ in place, so the walk can go on. The shared test skips the starting
    // texture: a shared page asked directly is disposed.
    for (Texture* t = this; t != nullptr; t = t->parent_.get()) {
        if (t != this && t->sharedByRegions()) break;
        t->dispose();
    }
}

}  // namespace platform
