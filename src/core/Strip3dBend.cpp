#include "core/Strip3dBend.h"

#include <algorithm>
#include <cmath>

#include "framework/utils/MathUtils.h"
#include "platform/display/Quad.h"
#include "platform/draw/Bake.h"
#include "platform/draw/Raster.h"

using platform::Sprite3D;

Strip3dBend::Strip3dBend(const platform::VectorNode& source, unsigned segments, unsigned axis, double offset)
    : axis_(axis == 1 ? 1 : 0), offset_(offset) {
    const unsigned n = std::max(1u, segments);
    if (axis_ == 0)
        segmentsW_ = n;
    else
        segmentsH_ = n;

    // The raster holds the whole picture: from the origin, or from further up and left where the
    // picture reaches there, to its right and bottom edges, in whole pixels. A stroke reaches half
    // its width past the points it joins, and a petal's leftmost and topmost points (often whole
    // sides) lie on the axes: cut at the origin, those sides drew at half their weight, hairlines
    // along the strips' edges that met round a flower's centre in thin squares. Both sides are then
    // rounded up to a multiple of N, whichever the axis, so the strips are whole pixels and a
    // 0-sized picture still gives a 1-strip-high raster.
    const platform::Rectangle drawn = source.getBounds();
    const bool empty = !(drawn.width > 0 && drawn.height > 0);
    const int left = empty ? 0 : std::min(0, static_cast<int>(std::floor(drawn.x)));
    const int top = empty ? 0 : std::min(0, static_cast<int>(std::floor(drawn.y)));
    const int rawW = empty ? 0 : std::max(0, static_cast<int>(std::ceil(drawn.right())) - left);
    const int rawH = empty ? 0 : std::max(0, static_cast<int>(std::ceil(drawn.bottom())) - top);
    sourceW_ = static_cast<unsigned>(std::max<int>(n, MathUtils::getNearestMultiple(rawW, n, true)));
    sourceH_ = static_cast<unsigned>(std::max<int>(n, MathUtils::getNearestMultiple(rawH, n, true)));
    wide_ = sourceW_ / segmentsW_;
    high_ = sourceH_ / segmentsH_;

    plane_ = platform::make<Sprite3D>();
    strips_.resize(segmentsW_ * segmentsH_);
    textures_.reserve(strips_.size());
    {
        const auto full = platform::rasterize(
            source, static_cast<int>(sourceW_), static_cast<int>(sourceH_),
            platform::Matrix::translation(-static_cast<double>(left), -static_cast<double>(top)));
        for (unsigned c = 0; c < segmentsW_; ++c) {
            for (unsigned r = 0; r < segmentsH_; ++r) {
                platform::Raster piece(static_cast<int>(wide_), static_cast<int>(high_));
                piece.copyPixels(*full,
                                 {static_cast<double>(c * wide_), static_cast<double>(r * high_),
                                  static_cast<double>(wide_), static_cast<double>(high_)},
                                 {0, 0});
                auto texture = platform::textureFromRaster(piece, kStripTextureScale, true);
                textures_.push_back(texture);
                auto image = platform::make<platform::Image>(texture);
                auto holder = platform::make<platform::Sprite>();
                holder->addChild(image);
                holder->flatten();
                auto strip = platform::make<Sprite3D>();
                strip->addChild(holder);
                plane_->addChild(strip);
                strips_[c * segmentsH_ + r] = strip;
            }
        }
    }  // the full raster goes here: only the strips are kept

    // Measured while every strip still lies at the origin: one strip's shown size.
    sourceW_ = static_cast<unsigned>(plane_->width());
    sourceH_ = static_cast<unsigned>(plane_->height());
    plane_->setX(-static_cast<double>(sourceW_) * 0.5);
    plane_->setY(-static_cast<double>(sourceH_) * 0.5);
    plane_->setZ(0);
    addChild(plane_);
}

void Strip3dBend::setBend(double amount) {
    currentBend_ = amount;
    if (!plane_) return;
    if (axis_ == 0)
        placeAlongX(amount);
    else
        placeAlongY(amount);
    const double w = static_cast<double>(sourceW_), h = static_cast<double>(sourceH_);
    plane_->setX(-w * 0.5 + (w - plane_->width()) * offset_);
    plane_->setY(-h * 0.5 + (h - plane_->height()) * offset_);
}

namespace {

// How far a strip's far edge moves in depth when it is turned by `angle`.
double depthStep(double side, double angle) {
    const double along = std::cos(angle) * side;
    return std::sqrt(std::max(0.0, side * side - along * along));
}

double curlSign(unsigned index, double offset, unsigned count, double amount) {
    double sign = static_cast<double>(index) > offset * count ? -1.0 : 1.0;
    return amount < 0 ? -sign : sign;
}

}  // namespace

void Strip3dBend::placeAlongX(double amount) {
    const double side = wide_;
    double x = 0, z = 0;
    for (unsigned c = 0; c < segmentsW_; ++c) {
        const double sign = curlSign(c, offset_, segmentsW_, amount);
        if (c > 0) {
            const auto& p = strips_[(c - 1) * segmentsH_];
            x = p->x() + std::cos(p->rotationY()) * side;
            z = p->z() + depthStep(side, p->rotationY()) * sign;
        }
        const double angle = M_PI * amount * (static_cast<double>(c) / segmentsW_ - offset_);
        for (unsigned r = 0; r < segmentsH_; ++r) {
            const auto& strip = strips_[c * segmentsH_ + r];
            strip->setRotationY(angle);
            strip->setX(x);
            strip->setZ(z);
        }
    }
}

void Strip3dBend::placeAlongY(double amount) {
    const double side = high_;
    for (unsigned c = 0; c < segmentsW_; ++c) {
        double y = 0, z = 0;
        for (unsigned r = 0; r < segmentsH_; ++r) {
            const double sign = curlSign(r, offset_, segmentsH_, amount);
            if (r > 0) {
                const auto& p = strips_[c * segmentsH_ + r - 1];
                y = p->y() + std::cos(p->rotationX()) * side;
                z = p->z() + depthStep(side, p->rotationX()) * sign;
            }
            const auto& strip = strips_[c * segmentsH_ + r];
            strip->setRotationX(-M_PI * amount * (static_cast<double>(r) / segmentsH_ - offset_));
            strip->setY(y);
            strip->setZ(z);
        }
    }
}

void Strip3dBend::disposeTextures() {
    if (plane_) {
        removeChild(plane_.get());
        plane_->dispose();
        plane_.reset();
    }
    strips_.clear();
    // The images went with the plane; their textures are released here, with
    // any larger texture that backs a region.
    for (auto& texture : textures_) texture->disposeWithParents();
    textures_.clear();
}
