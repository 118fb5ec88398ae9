/*
 * Paints vector shapes and text measured in points onto a pixel raster, with soft shadows. Shapes
 * go through one points-to-pixels matrix, while text talks to cairo directly and repeats the same
 * transform itself. A shadow starts as a silhouette on a separate raster of the same size; its
 * pixels are rewritten in place, blurred, then composited before the artwork that sits on it. The
 * path helpers at the end only append outlines to a VectorShape, which the caller then draws.
 */
#include "assetgen/pictures/PaintContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
const char* const kFontFamily = "DejaVu Sans";

// One box pass over rows (horizontal) or columns of 4-byte pixels.
void boxPass(std::vector<std::uint32_t>& acc, unsigned char* data, int w, int h, int stride, int radius,
             bool horizontal) {
    // Each line is copied out first because results overwrite the pixels that later windows still
    // need. A running sum per channel makes the cost independent of the radius. With radius 1, the
    // values 0, 255, 0 become 85, 85, 85.
    int lines = horizontal ? h : w;
    int length = horizontal ? w : h;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(length) * 4);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> unsigned char* {
            return horizontal ? data + static_cast<std::ptrdiff_t>(l) * stride + i * 4
                              : data + static_cast<std::ptrdiff_t>(i) * stride + l * 4;
        };
        for (int i = 0; i < length; ++i) std::copy_n(at(i), 4, &line[static_cast<std::size_t>(i) * 4]);
        acc.assign(4, 0);
        int window = 2 * radius + 1;
        for (int i = -radius; i <= radius; ++i) {
            // Positions beyond the edge count as zero, yet the division still uses the full
            // window, so content fades towards the raster's border.
            if (i < 0 || i >= length) continue;
            for (int c = 0; c < 4; ++c) acc[c] += line[static_cast<std::size_t>(i) * 4 + c];
        }
        for (int i = 0; i < length; ++i) {
            unsigned char* out = at(i);
            for (int c = 0; c < 4; ++c) out[c] = static_cast<unsigned char>((acc[c] + window / 2) / window);
            // Slides the window from i to i + 1: the leftmost sample drops out and the next one on
            // the right comes in.
            int leave = i - radius, enter = i + radius + 1;
            for (int c = 0; c < 4; ++c) {
                if (leave >= 0) acc[c] -= line[static_cast<std::size_t>(leave) * 4 + c];
                if (enter < length) acc[c] += line[static_cast<std::size_t>(enter) * 4 + c];
            }
        }
    }
}

}  // namespace

void blurRaster(canvas::Raster& raster, double radiusPixels) {
    // A radius of 5 gives 2.89, rounded to 3, so each box is 7 pixels wide. Below about 0.87 the
    // result is 0 and the raster stays unblurred.
    int radius = static_cast<int>(std::lround(radiusPixels / std::sqrt(3.0)));
    if (radius < 1) return;
    cairo_surface_t* surface = raster.surface();
    // Cairo needs pending drawing flushed before its pixel memory is accessed directly.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint32_t> acc;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(acc, data, raster.width(), raster.height(), stride, radius, true);
        boxPass(acc, data, raster.width(), raster.height(), stride, radius, false);
    }
    raster.markDirty();
}

canvas::Matrix PaintContext::toPixels(const canvas::Matrix& m) const {
    // The origin is in points, so it has to be applied before the scale.
    return m.concat(canvas::Matrix::translation(origin_.x, origin_.y))
        .concat(canvas::Matrix::scaling(factor_, factor_));
}

void PaintContext::draw(const canvas::VectorShape& shape, const canvas::Matrix& m,
                        canvas::VectorBlend blend) {
    raster_.draw(shape, toPixels(m), blend);
}

void PaintContext::drawShadow(const canvas::VectorShape& shape, const Shadow& shadow, const canvas::Matrix& m,
                              std::uint32_t color) {
    canvas::Raster silhouette(raster_.width(), raster_.height());
    silhouette.draw(shape, toPixels(m.concat(canvas::Matrix::translation(shadow.dx, shadow.dy))));
    // Recolour while keeping coverage: premultiplied colour = colour x alpha x shadow alpha.
    cairo_surface_t* surface = silhouette.surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < silhouette.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < silhouette.width(); ++x) {
            // Full coverage 255 with shadow alpha 0.4 gives a = 102, and a colour channel of 200
            // becomes 200 * 102 / 255 = 80. No channel exceeds the alpha, as premultiplied pixels
            // require. shadow.alpha must stay within 0 to 1, or values would spill into
            // neighbouring bytes.
            double a = ((row[x] >> 24) & 0xFF) * shadow.alpha;
            auto ch = [&](int shift) {
                return static_cast<std::uint32_t>(std::lround(((color >> shift) & 0xFF) * a / 255.0));
            };
            row[x] =
                (static_cast<std::uint32_t>(std::lround(a)) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    silhouette.markDirty();
    // Blur is given in points, so it is scaled to keep the same look at every factor.
    blurRaster(silhouette, shadow.blur * factor_);
    raster_.draw(silhouette);
}

void PaintContext::drawWithShadow(const canvas::VectorShape& shape, const Shadow& shadow,
                                  const canvas::Matrix& m) {
    drawShadow(shape, shadow, m);
    draw(shape, m);
}

void PaintContext::layerWithShadow(const std::function<void(PaintContext&)>& paint, const Shadow& shadow) {
    canvas::Raster layer(raster_.width(), raster_.height());
    // Same size, factor and origin as the outer picture, so the finished layer can be laid back
    // without any placement.
    PaintContext inner(layer, factor_, origin_);
    paint(inner);
    canvas::Raster silhouette(raster_.width(), raster_.height());
    // This matrix works in pixels, hence the offsets are multiplied by the factor here.
    silhouette.draw(layer, canvas::Matrix::translation(shadow.dx * factor_, shadow.dy * factor_));
    cairo_surface_t* surface = silhouette.surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < silhouette.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < silhouette.width(); ++x)
            row[x] = static_cast<std::uint32_t>(std::lround(((row[x] >> 24) & 0xFF) * shadow.alpha)) << 24;
    }
    silhouette.markDirty();
    blurRaster(silhouette, shadow.blur * factor_);
    raster_.draw(silhouette);
    raster_.draw(layer);
}

double PaintContext::textWidth(const std::string& s, double sizePoints) const {
    // Text extents need a cairo context but no real canvas, so a 1x1 surface is enough. Face,
    // weight and size must match those in text(), or the measured width would differ from the
    // drawn one.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, sizePoints);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return e.x_advance;
}

void PaintContext::text(const std::string& s, double sizePoints, double cx, double baseline,
                        std::uint32_t top, std::uint32_t bottom, double outline, double alpha) {
    cairo_t* cr = cairo_create(raster_.surface());
    // Maps x to (x + origin) * factor, so with factor 2 and origin 3, x = 10 lands on pixel 26.
    cairo_scale(cr, factor_, factor_);
    cairo_translate(cr, origin_.x, origin_.y);
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, sizePoints);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, cx - e.x_advance / 2, baseline);
    cairo_text_path(cr, s.c_str());
    // Outline and fill are collected in a group so that alpha applies once to the finished text;
    // otherwise the ink under the fill would show through.
    cairo_push_group(cr);
    if (outline > 0) {
        cairo_set_source_rgb(cr, ((kInk >> 16) & 0xFF) / 255.0, ((kInk >> 8) & 0xFF) / 255.0,
                             (kInk & 0xFF) / 255.0);
        // The stroke is centred on the glyph edge and the fill then covers its inner half, so
        // doubling the width leaves `outline` points visible outside.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    // For size 20 on baseline 100 the gradient runs from 85 to 100. Descenders below it take the
    // bottom colour.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, baseline - sizePoints * 0.75, 0, baseline);
    cairo_pattern_add_color_stop_rgb(fill, 0, ((top >> 16) & 0xFF) / 255.0, ((top >> 8) & 0xFF) / 255.0,
                                     (top & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(fill, 1, ((bottom >> 16) & 0xFF) / 255.0, ((bottom >> 8) & 0xFF) / 255.0,
                                     (bottom & 0xFF) / 255.0);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_destroy(cr);
    cairo_surface_flush(raster_.surface());
}

void arcPath(canvas::VectorShape& s, double cx, double cy, double r, double a0, double a1, bool moveFirst) {
    // Splits the sweep into cubic curves of at most a quarter turn, since one cubic fits a longer
    // arc poorly; 270 degrees gives 3 pieces.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) / (kPi / 2))));
    double step = (a1 - a0) / pieces;
    // Handle length as a fraction of r, about 0.552 for a quarter turn. It takes the sign of the
    // step, so arcs running backwards work too.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double x0 = cx + r * std::cos(a0), y0 = cy + r * std::sin(a0);
    if (moveFirst)
        s.moveTo(x0, y0);
    else
        s.lineTo(x0, y0);
    for (int i = 0; i < pieces; ++i) {
        double b0 = a0 + i * step, b1 = b0 + step;
        double c0 = std::cos(b0), s0 = std::sin(b0), c1 = std::cos(b1), s1 = std::sin(b1);
        s.cubicCurveTo(cx + r * (c0 - k * s0), cy + r * (s0 + k * c0), cx + r * (c1 + k * s1),
                       cy + r * (s1 - k * c1), cx + r * c1, cy + r * s1);
    }
}

void crescentPath(canvas::VectorShape& s, double cx, double cy, double R, double ox, double oy, double r) {
    double d = std::hypot(ox, oy);
    double beta = std::atan2(oy, ox);
    // Distance from the first centre, along the line to the second, at which the crossings lie; h
    // is their offset to either side. For R = r = 5 and d = 6, a = 3 and h = 4. The offset must
    // not be zero, because d is a divisor.
    double a = (R * R - r * r + d * d) / (2 * d);
    double h = std::sqrt(std::max(0.0, R * R - a * a));
    double alpha = std::atan2(h, a);
    double gamma = std::atan2(h, d - a);
    // Takes the long way round the first circle, then returns along the second in the opposite
    // direction. In the example above with oy = 0, the first arc runs from (3, 4) to (3, -4)
    // relative to the centre, and the second leads back to (3, 4).
    arcPath(s, cx, cy, R, beta + alpha, beta + 2 * kPi - alpha, true);
    arcPath(s, cx + ox, cy + oy, r, beta + kPi + gamma, beta + kPi - gamma, false);
}

void starPath(canvas::VectorShape& s, double cx, double cy, double outer, double inner, int points,
              double rotation) {
    // Vertices alternate between outer and inner radius, 36 degrees apart for 5 points. The extra
    // last step, i = 2 * points, is even and returns to the first tip, closing the outline.
    for (int i = 0; i <= 2 * points; ++i) {
        double a = -kPi / 2 + rotation + i * kPi / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            s.moveTo(x, y);
        else
            s.lineTo(x, y);
    }
}

}  // namespace assetgen
