/*
 * Draws, generates and reads pixels in a Cairo image surface that each Raster owns. Filling,
 * copying and drawing go through a short-lived Cairo context, while cloning, noise, colour
 * matrices and pixel reads work on the rows in memory. Row access must flush the surface first and
 * call markDirty() after writing, or Cairo may work from stale contents. Pixels are stored as
 * 32-bit words with alpha on top and colours premultiplied; an opaque raster's top byte carries no
 * meaning, so readers consult transparent_ and take 255.
 */
#include "platform/draw/Raster.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

namespace platform {

namespace {

// Rounds and clamps before narrowing, so results out of range saturate instead of wrapping: 300
// gives 255 and -3.2 gives 0.
std::uint8_t clampByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The stride counts bytes, so it is applied to the byte pointer before the cast to 32-bit pixels.
std::uint32_t* rowOf(cairo_surface_t* s, int y) {
    return reinterpret_cast<std::uint32_t*>(
        cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
}

// Packs the values as given, without premultiplying. Each must lie in 0..255, or its bits spill
// into the neighbouring channels.
std::uint32_t pack(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

void setOperator(cairo_t* cr, VectorBlend blend) {
    switch (blend) {
        case VectorBlend::Normal:
        case VectorBlend::Layer:
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            break;
        case VectorBlend::Add:
            cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
            break;
        case VectorBlend::Multiply:
            cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
            break;
        case VectorBlend::Screen:
            cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
            break;
        case VectorBlend::HardLight:
            cairo_set_operator(cr, CAIRO_OPERATOR_HARD_LIGHT);
            break;
        case VectorBlend::Erase:
            // Removes what is already there in proportion to the source's alpha; the source's
            // colour plays no part.
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
            break;
    }
}

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    // Cairo takes the two x-axis terms first, then the two y-axis terms, then the offset, which
    // matches x' = a x + c y + tx and y' = b x + d y + ty.
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

// Gradient noise on an integer lattice with a seeded permutation, optionally
// periodic so that stitched tiles meet without a seam. Evaluated a row at a
// time: the row's lattice line is looked up once, and the corner gradients
// only change when x crosses into the next cell.
class GradientNoise {
public:
    explicit GradientNoise(std::uint32_t seed) {
        for (int i = 0; i < 256; ++i) perm_[i] = static_cast<std::uint8_t>(i);
        // Park-Miller steps keep the table the same on every platform and compiler.
        std::uint64_t state = (seed % 2147483647u) == 0 ? 1 : seed % 2147483647u;
        // A Fisher-Yates shuffle: each entry swaps with one at or below it, so the table stays a
        // permutation of 0..255.
        for (int i = 255; i > 0; --i) {
            // The product stays below 2^46, well within 64 bits. A state of 0 would repeat
            // forever, which is why such seeds start at 1.
            state = state * 16807 % 2147483647;
            int j = static_cast<int>(state % static_cast<std::uint64_t>(i + 1));
            std::swap(perm_[i], perm_[j]);
        }
        // The second copy lets a row hash plus a column, at most 255 + 255 = 510, index the table
        // without another wrap.
        for (int i = 0; i < 256; ++i) perm_[256 + i] = perm_[i];
    }

    // Adds amp x noise (or its magnitude) at ((x0 + i) * fx, y) for i in [0, count)
    // to out[i * stride]. A period of 0 means no wrap. Noise is about -1..1.
    void addRow(double x0, double fx, double y, int count, int periodX, int periodY, double amp,
                bool magnitude, double* out, int stride) const {
        // floor rather than a plain cast keeps dy in 0..1 for negative coordinates too.
        double fy = std::floor(y);
        int iy = static_cast<int>(fy);
        double dy = y - fy, v = fade(dy);
        int r0 = perm_[wrap(iy, periodY)], r1 = perm_[wrap(iy + 1, periodY)];
        double startX = x0 * fx, fxl = std::floor(startX);
        int ix = static_cast<int>(fxl);
        // Stepping x by fx keeps floor() out of the loop; the cell changes when dx passes 1.
        double dx = startX - fxl;
        double g00x = 0, g00y = 0, g10x = 0, g10y = 0, g01x = 0, g01y = 0, g11x = 0, g11y = 0;
        auto corners = [&] {
            int c0 = wrap(ix, periodX), c1 = wrap(ix + 1, periodX);
            // The column is hashed on top of the row's hash, and the low three bits pick one of
            // the eight directions.
            int h00 = perm_[r0 + c0] & 7, h10 = perm_[r0 + c1] & 7, h01 = perm_[r1 + c0] & 7,
                h11 = perm_[r1 + c1] & 7;
            g00x = kGx[h00], g00y = kGy[h00], g10x = kGx[h10], g10y = kGy[h10];
            g01x = kGx[h01], g01y = kGy[h01], g11x = kGx[h11], g11y = kGy[h11];
        };
        corners();
        for (int i = 0; i < count; ++i, dx += fx) {
            // With a step above 1, dx can pass several cells at once, so all whole cells are taken
            // off: 0.5 + 2.5 = 3.0 moves ix on by 3 and leaves dx at 0.
            if (dx >= 1) {
                double whole = std::floor(dx);
                ix += static_cast<int>(whole);
                dx -= whole;
                corners();
            }
            // The fade curve is flat at 0 and 1, so neighbouring cells meet without a visible
            // crease.
            double u = fade(dx);
            // Each corner contributes its gradient dotted with the offset from that corner, so the
            // noise is 0 exactly on lattice points.
            double n00 = g00x * dx + g00y * dy;
            double n10 = g10x * (dx - 1) + g10y * dy;
            double n01 = g01x * dx + g01y * (dy - 1);
            double n11 = g11x * (dx - 1) + g11y * (dy - 1);
            double nx0 = n00 + u * (n10 - n00), nx1 = n01 + u * (n11 - n01);
            double n = nx0 + v * (nx1 - nx0);
            // Added rather than assigned, so that octaves pile up in the same buffer; the caller
            // clears it for each row.
            out[i * stride] += (magnitude ? std::abs(n) : n) * amp;
        }
    }

private:
    // Eight directions of equal length (the diagonals and the axes scaled by the square root of 2).
    static constexpr double kGx[8] = {1, -1, 1, -1, 1.4142135623730951, -1.4142135623730951, 0, 0};
    static constexpr double kGy[8] = {1, 1, -1, -1, 0, 0, 1.4142135623730951, -1.4142135623730951};
    static int wrap(int i, int period) {
        // Masking also brings negative cells into the table: -1 becomes 255.
        if (period <= 0) return i & 255;
        int m = i % period;
        // The remainder of a negative number is negative in C++, so it is lifted by one period:
        // with period 6, cell -1 becomes 5. The mask then keeps long periods inside the table.
        return (m < 0 ? m + period : m) & 255;
    }
    static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    std::uint8_t perm_[512];
};

}  // namespace

// Negative sizes become 0. If Cairo cannot make the surface, the raster falls back to an empty 0
// by 0 one, so later calls still have a surface to work on.
Raster::Raster(int width, int height, bool transparent, std::uint32_t fillArgb)
    : width_(std::max(0, width)), height_(std::max(0, height)), transparent_(transparent) {
    surface_ =
        cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width_, height_);
    // Cairo reports failure through the returned surface's status, not a null pointer, and that
    // error surface must be destroyed as well.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        std::cerr << "raster of " << width << " by " << height << " pixels could not be made\n";
        cairo_surface_destroy(surface_);
        width_ = height_ = 0;
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    }
    // An opaque raster ignores the caller's alpha: 0x00336699 is filled as 0xFF336699. A
    // transparent fill of 0 needs no drawing, since Cairo creates image surfaces cleared.
    std::uint32_t fill = transparent ? fillArgb : (fillArgb | 0xFF000000u);
    if (fill != 0)
        fillRect(rect(), fill);
    else if (!transparent)
        fillRect(rect(), 0xFF000000u);
}

Raster::~Raster() {
    cairo_surface_destroy(surface_);
}

// Copies the stored words as they are, so premultiplied colours are not rounded a second time.
std::shared_ptr<Raster> Raster::clone() const {
    auto copy = std::make_shared<Raster>(width_, height_, transparent_);
    cairo_surface_flush(surface_);
    for (int y = 0; y < height_; ++y) std::memcpy(rowOf(copy->surface_, y), rowOf(surface_, y), width_ * 4u);
    copy->markDirty();
    return copy;
}

// Cairo cannot see writes made straight to the pixel memory, so each method that makes them has to
// end with this.
void Raster::markDirty() {
    cairo_surface_mark_dirty(surface_);
}

void Raster::fillRect(const Rectangle& r, std::uint32_t argb) {
    cairo_t* cr = cairo_create(surface_);
    // SOURCE replaces pixels instead of blending, so a colour with alpha 0 clears the rectangle.
    // The colour is given straight; Cairo premultiplies it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
    // Position and size are rounded to whole pixels, which keeps antialiasing from softening the
    // edges.
    cairo_rectangle(cr, std::round(r.x), std::round(r.y), std::round(r.width), std::round(r.height));
    cairo_fill(cr);
    cairo_destroy(cr);
}

void Raster::copyPixels(const Raster& source, const Rectangle& sourceRect, const Point& destPoint,
                        bool mergeAlpha) {
    std::shared_ptr<Raster> keep;
    const Raster* src = &source;
    // Copying within one raster reads from a snapshot, since overlapping areas could otherwise be
    // overwritten before they are read. keep holds the snapshot until the fill is done.
    if (src == this) {
        keep = clone();
        src = keep.get();
    }
    double sx = std::round(sourceRect.x), sy = std::round(sourceRect.y);
    double dx = std::round(destPoint.x), dy = std::round(destPoint.y);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, mergeAlpha ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
    // Shifts the source so that its pixel (sx, sy) lands on (dx, dy): sx = 5 and dx = 20 put the
    // source's left edge at 15.
    cairo_set_source_surface(cr, src->surface_, dx - sx, dy - sy);
    // Only the part of the rectangle that lies inside the source is copied.
    Rectangle inside =
        Rectangle{sx, sy, std::round(sourceRect.width), std::round(sourceRect.height)}.intersection(
            src->rect());
    // What was cropped from the left or top moves the destination by the same amount: sx = -3 with
    // dx = 10 starts writing at 13. Uncropped, SOURCE would clear the pixels the source does not
    // reach.
    cairo_rectangle(cr, dx + (inside.x - sx), dy + (inside.y - sy), inside.width, inside.height);
    cairo_fill(cr);
    cairo_destroy(cr);
}

void Raster::draw(const VectorNode& node, const std::optional<Matrix>& matrix, VectorBlend blend,
                  bool smoothing) {
    cairo_t* cr = cairo_create(surface_);
    // Without smoothing, shape edges are hard: a pixel is either covered or not.
    cairo_set_antialias(cr, smoothing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    if (matrix) {
        cairo_matrix_t m = toCairo(*matrix);
        cairo_transform(cr, &m);
    }
    detail::drawNode(cr, node, nullptr, node.alpha, blend);
    cairo_destroy(cr);
}

void Raster::draw(const Raster& source, const std::optional<Matrix>& matrix, VectorBlend blend,
                  bool smoothing) {
    std::shared_ptr<Raster> keep;
    const Raster* src = &source;
    if (src == this) {
        keep = clone();
        src = keep.get();
    }
    cairo_t* cr = cairo_create(surface_);
    if (matrix) {
        cairo_matrix_t m = toCairo(*matrix);
        cairo_transform(cr, &m);
    }
    setOperator(cr, blend);
    // Cairo ties a source to the transform in force when it is set, so the matrix has to be
    // applied first. The filter belongs to the source pattern and therefore has to follow.
    cairo_set_source_surface(cr, src->surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, src->width_, src->height_);
    cairo_fill(cr);
    cairo_destroy(cr);
}

// Works row by row: octaves are summed per channel into a row of doubles, then turned into bytes
// and packed. Existing pixels are overwritten, not blended.
void Raster::perlinNoise(const PerlinNoiseOptions& o) {
    if (width_ == 0 || height_ == 0) return;
    int octaves = std::max(1, o.numOctaves);
    // An opaque raster gets no alpha noise even if its channel bit is set; its alpha is written as
    // 255.
    const bool hasAlpha = (o.channelOptions & 8) != 0 && transparent_;
    // Grey noise uses one source for red, green and blue.
    int sources[4] = {0, 1, 2, 3};
    if (o.grayScale) sources[1] = sources[2] = 0;
    // Grey noise fills red, green and blue whatever the colour bits say; the alpha bit still counts.
    bool want[4] = {o.grayScale || (o.channelOptions & 1) != 0, o.grayScale || (o.channelOptions & 2) != 0,
                    o.grayScale || (o.channelOptions & 4) != 0, hasAlpha};
    // Four consecutive generator seeds per random seed keep the channels different, and
    // neighbouring seeds do not share any: seed 1 uses 5 to 8, seed 2 uses 9 to 12.
    GradientNoise noise[4] = {GradientNoise(static_cast<std::uint32_t>(o.randomSeed) * 4u + 1u),
                              GradientNoise(static_cast<std::uint32_t>(o.randomSeed) * 4u + 2u),
                              GradientNoise(static_cast<std::uint32_t>(o.randomSeed) * 4u + 3u),
                              GradientNoise(static_cast<std::uint32_t>(o.randomSeed) * 4u + 4u)};

    // Stitching rounds the base sizes so that a whole number of lattice cells fits the raster.
    double baseX = o.baseX, baseY = o.baseY;
    // A count of 0 means that axis does not repeat.
    int cellsX = 0, cellsY = 0;
    if (o.stitch) {
        if (baseX > 0) {
            // For a width of 200 and a base of 60, 200 / 60 rounds to 3 cells and the base becomes
            // 66.67, so the last cell ends at the raster's edge.
            cellsX = std::max(1, static_cast<int>(std::lround(width_ / baseX)));
            baseX = static_cast<double>(width_) / cellsX;
        }
        if (baseY > 0) {
            cellsY = std::max(1, static_cast<int>(std::lround(height_ / baseY)));
            baseY = static_cast<double>(height_) / cellsY;
        }
    }
    // A base size of 0 or less gives frequency 0, so the noise does not vary along that axis.
    double fx = baseX > 0 ? 1.0 / baseX : 0.0, fy = baseY > 0 ? 1.0 / baseY : 0.0;

    cairo_surface_flush(surface_);
    std::vector<double> acc(static_cast<std::size_t>(width_) * 4);
    for (int y = 0; y < height_; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0);
        for (int c = 0; c < 4; ++c) {
            // In grey mode green and blue point at red's source, so they are skipped here and read
            // red's sums when the row is packed.
            if (!want[c] || sources[c] != c) continue;
            double amp = 1, freq = 1;
            for (int oct = 0; oct < octaves; ++oct) {
                Point off = oct < static_cast<int>(o.offsets.size()) ? o.offsets[oct] : Point{};
                // The period doubles along with the frequency, so each octave still fits the
                // raster a whole number of times.
                int px = cellsX ? cellsX << oct : 0, py = cellsY ? cellsY << oct : 0;
                // Offsets are in pixels and are added before scaling. The buffer interleaves four
                // channels per pixel, hence the start at c and the stride of 4.
                noise[c].addRow(off.x, fx * freq, (y + off.y) * fy * freq, width_, px, py, amp,
                                !o.fractalNoise, &acc[c], 4);
                amp *= 0.5;
                freq *= 2;
            }
        }
        std::uint32_t* row = rowOf(surface_, y);
        for (int x = 0; x < width_; ++x) {
            int v[4];
            for (int c = 0; c < 4; ++c) {
                if (!want[c]) {
                    v[c] = c == 3 ? 255 : 0;
                    continue;
                }
                double s = acc[x * 4 + sources[c]];
                // Fractal noise is signed, so 0 lands on mid-grey 128; summed magnitudes start
                // from black. Added octaves can pass 1, and clampByte cuts them off.
                v[c] = o.fractalNoise ? clampByte((s + 1) * 127.5) : clampByte(s * 255);
            }
            int a = v[3];
            // Cairo expects premultiplied colours: 200 at alpha 128 is stored as 200 * 128 / 255 =
            // 100.
            row[x] = pack(a, v[0] * a / 255, v[1] * a / 255, v[2] * a / 255);
        }
    }
    markDirty();
}

void Raster::applyColorMatrix(const ColorMatrix& m) {
    cairo_surface_flush(surface_);
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* row = rowOf(surface_, y);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t p = row[x];
            int a = transparent_ ? static_cast<int>(p >> 24) : 255;
            double c[4] = {static_cast<double>((p >> 16) & 0xFF), static_cast<double>((p >> 8) & 0xFF),
                           static_cast<double>(p & 0xFF), static_cast<double>(a)};
            // The matrix applies to straight colours, so premultiplication is undone first. Alpha
            // 0 is left out because it would divide by zero, and 255 because it changes nothing.
            if (a > 0 && a < 255) {
                for (int i = 0; i < 3; ++i) c[i] = c[i] * 255.0 / a;
            }
            int out[4];
            for (int r = 0; r < 4; ++r) {
                const double* k = &m.values[r * 5];
                out[r] = clampByte(k[0] * c[0] + k[1] * c[1] + k[2] * c[2] + k[3] * c[3] + k[4]);
            }
            // On an opaque raster the matrix's alpha row has no effect.
            int na = transparent_ ? out[3] : 255;
            // Premultiplied with the new alpha, not the old one, so that no colour exceeds its
            // alpha.
            row[x] = pack(na, out[0] * na / 255, out[1] * na / 255, out[2] * na / 255);
        }
    }
    markDirty();
}

// Outside the raster this gives transparent black, even for an opaque one, so callers need no
// bounds check.
std::array<std::uint8_t, 4> Raster::premultipliedAt(int px, int py) const {
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return {0, 0, 0, 0};
    cairo_surface_flush(surface_);
    std::uint32_t p = rowOf(surface_, py)[px];
    std::uint8_t a = transparent_ ? static_cast<std::uint8_t>(p >> 24) : 255;
    return {static_cast<std::uint8_t>((p >> 16) & 0xFF), static_cast<std::uint8_t>((p >> 8) & 0xFF),
            static_cast<std::uint8_t>(p & 0xFF), a};
}

std::uint32_t Raster::getPixel32(int px, int py) const {
    auto p = premultipliedAt(px, py);
    int a = p[3];
    // Colour cannot be recovered from a fully transparent pixel, and returning here also avoids
    // dividing by zero.
    if (a == 0) return 0;
    // Adding a / 2 rounds to the nearest value. Premultiplying loses precision, so colours may not
    // come back exactly: 200 at alpha 128 is stored as 100 and read as 199.
    auto un = [a](int v) { return std::min(255, (v * 255 + a / 2) / a); };
    return pack(a, un(p[0]), un(p[1]), un(p[2]));
}

// Gives tightly packed bytes in the order red, green, blue, alpha, without row padding. The shifts
// make that order independent of the machine's byte order, and colours stay premultiplied.
std::vector<std::uint8_t> Raster::toRgba() const {
    cairo_surface_flush(surface_);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4);
    std::uint8_t* o = out.data();
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = rowOf(surface_, y);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t p = row[x];
            *o++ = static_cast<std::uint8_t>((p >> 16) & 0xFF);
            *o++ = static_cast<std::uint8_t>((p >> 8) & 0xFF);
            *o++ = static_cast<std::uint8_t>(p & 0xFF);
            *o++ = transparent_ ? static_cast<std::uint8_t>(p >> 24) : 255;
        }
    }
    return out;
}

// Draws onto a fresh, fully transparent raster, so whatever the node leaves uncovered stays clear
// and whatever falls outside the size is cut off.
RasterPtr rasterize(const VectorNode& node, int width, int height, const std::optional<Matrix>& matrix) {
    auto r = std::make_shared<Raster>(width, height, true);
    r->draw(node, matrix);
    return r;
}

}  // namespace platform
