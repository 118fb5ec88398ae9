#include "core/Strip3dBend.h"

#include <algorithm>
#include <cmath>

#include "framework/utils/MathUtils.h"
#include "platform/display/Quad.h"
#include "platform/draw/Bake.h"
#include "platform/draw/Raster.h"

using platform::Sprite3D;

Strip3dBend::Strip3dBend(const platform::VectorNode& source, unsigned segments, unsigned axis, double offset)
    : _axis(axis == 1 ? 1 : 0), _offset(offset) {
    const unsigned n = std::max(1u, segments);
    if (_axis == 0)
        _segmentsW = n;
    else
        _segmentsH = n;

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
    _sourceW = static_cast<unsigned>(std::max<int>(n, MathUtils::getNearestMultiple(rawW, n, true)));
    _sourceH = static_cast<unsigned>(std::max<int>(n, MathUtils::getNearestMultiple(rawH, n, true)));
    _wide = _sourceW / _segmentsW;
    _high = _sourceH / _segmentsH;

    _plane = platform::make<Sprite3D>();
    _strips.resize(_segmentsW * _segmentsH);
    _textures.reserve(_strips.size());
    {
        const auto full = platform::rasterize(
            source, static_cast<int>(_sourceW), static_cast<int>(_sourceH),
            platform::Matrix::translation(-static_cast<double>(left), -static_cast<double>(top)));
        for (unsigned c = 0; c < _segmentsW; ++c) {
            for (unsigned r = 0; r < _segmentsH; ++r) {
                platform::Raster piece(static_cast<int>(_wide), static_cast<int>(_high));
                piece.copyPixels(*full,
                                 {static_cast<double>(c * _wide), static_cast<double>(r * _high),
                                  static_cast<double>(_wide), static_cast<double>(_high)},
                                 {0, 0});
                auto texture = platform::textureFromRaster(piece, kStripTextureScale, true);
                _textures.push_back(texture);
                auto image = platform::make<platform::Image>(texture);
                auto holder = platform::make<platform::Sprite>();
                holder->addChild(image);
                holder->flatten();
                auto strip = platform::make<Sprite3D>();
                strip->addChild(holder);
                _plane->addChild(strip);
                _strips[c * _segmentsH + r] = strip;
            }
        }
    }  // the full raster goes here: only the strips are kept

    // Measured while every strip still lies at the origin: one strip's shown size.
    _sourceW = static_cast<unsigned>(_plane->width());
    _sourceH = static_cast<unsigned>(_plane->height());
    _plane->setX(-static_cast<double>(_sourceW) * 0.5);
    _plane->setY(-static_cast<double>(_sourceH) * 0.5);
    _plane->setZ(0);
    addChild(_plane);
}

void Strip3dBend::setBend(double amount) {
    _currentBend = amount;
    if (!_plane) return;
    if (_axis == 0)
        placeAlongX(amount);
    else
        placeAlongY(amount);
    const double w = static_cast<double>(_sourceW), h = static_cast<double>(_sourceH);
    _plane->setX(-w * 0.5 + (w - _plane->width()) * _offset);
    _plane->setY(-h * 0.5 + (h - _plane->height()) * _offset);
}

namespace {

// How far a strip's far edge moves in depth when it is turned by `angle`.
double depthStep(double side, double angle) {
    // By Pythagoras the result is side times |sin(angle)|, so a side of 10 turned by 30 degrees
    // moves 5. The max keeps rounding from putting a negative number under the root.
    const double along = std::cos(angle) * side;
    return std::sqrt(std::max(0.0, side * side - along * along));
}

// Gives back the direction that depthStep loses. With 8 strips and offset 0.5, indices 0 to 4 get
// 1 and 5 to 7 get -1; a negative amount swaps the two.
double curlSign(unsigned index, double offset, unsigned count, double amount) {
    double sign = static_cast<double>(index) > offset * count ? -1.0 : 1.0;
    return amount < 0 ? -sign : sign;
}

}  // namespace

void Strip3dBend::placeAlongX(double amount) {
    const double side = _wide;
    double x = 0, z = 0;
    for (unsigned c = 0; c < _segmentsW; ++c) {
        const double sign = curlSign(c, _offset, _segmentsW, amount);
        if (c > 0) {
            const auto& p = _strips[(c - 1) * _segmentsH];
            x = p->x() + std::cos(p->rotationY()) * side;
            z = p->z() + depthStep(side, p->rotationY()) * sign;
        }
        const double angle = M_PI * amount * (static_cast<double>(c) / _segmentsW - _offset);
        for (unsigned r = 0; r < _segmentsH; ++r) {
            const auto& strip = _strips[c * _segmentsH + r];
            strip->setRotationY(angle);
            strip->setX(x);
            strip->setZ(z);
        }
    }
}

void Strip3dBend::placeAlongY(double amount) {
    const double side = _high;
    for (unsigned c = 0; c < _segmentsW; ++c) {
        double y = 0, z = 0;
        for (unsigned r = 0; r < _segmentsH; ++r) {
            const double sign = curlSign(r, _offset, _segmentsH, amount);
            if (r > 0) {
                const auto& p = _strips[c * _segmentsH + r - 1];
                y = p->y() + std::cos(p->rotationX()) * side;
                z = p->z() + depthStep(side, p->rotationX()) * sign;
            }
            const auto& strip = _strips[c * _segmentsH + r];
            strip->setRotationX(-M_PI * amount * (static_cast<double>(r) / _segmentsH - _offset));
            strip->setY(y);
            strip->setZ(z);
        }
    }
}

void Strip3dBend::disposeTextures() {
    if (_plane) {
        removeChild(_plane.get());
        _plane->dispose();
        _plane.reset();
    }
    _strips.clear();
    // The images went with the plane; their textures are released here, with
    // any larger texture that backs a region.
    for (auto& texture : _textures) texture->disposeWithParents();
    _textures.clear();
}
