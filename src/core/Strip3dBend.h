#pragma once

#include <memory>
#include <vector>

#include "platform/display/Sprite3D.h"
#include "platform/draw/VectorGraphics.h"
#include "platform/textures/Texture.h"

// Curls a flat vector picture like a sheet of paper: the picture is rasterised
// once and cut into N strips, each on its own 3D sprite; setting the bend only
// turns the strips and chains them edge to edge in depth, it never redraws.
//
// Axis 0 cuts vertical strips turned about y; axis 1 cuts horizontal strips
// turned about x. `offset` is the fraction of the chain at which the curl
// changes direction. Bend 0 is flat; with offset 0, bend 1 turns the last strip
// almost half a turn; negative bends curl the other way.
class Strip3dBend : public platform::Sprite3D {
public:
    // Strips show 1 / kStripTextureScale larger than their pixel size so that
    // neighbours overlap and no seam opens when they turn.
    static constexpr double kStripTextureScale = 0.96;

    explicit Strip3dBend(const platform::VectorNode& source, unsigned segments = 8, unsigned axis = 0,
                         double offset = 0);

    double bend() const { return _currentBend; }
    void setBend(double amount);

    // Releases the plane and every strip texture; the effect is not used afterwards.
    void disposeTextures();

    unsigned segmentsW() const { return _segmentsW; }
    unsigned segmentsH() const { return _segmentsH; }
    unsigned wide() const { return _wide; }
    unsigned high() const { return _high; }
    unsigned sourceW() const { return _sourceW; }
    unsigned sourceH() const { return _sourceH; }
    const std::shared_ptr<platform::Sprite3D>& plane() const { return _plane; }
    // Index column * segmentsH + row.
    const std::vector<std::shared_ptr<platform::Sprite3D>>& strips() const { return _strips; }

private:
    void placeAlongX(double amount);
    void placeAlongY(double amount);

    unsigned _segmentsW = 1, _segmentsH = 1;
    unsigned _axis = 0;
    double _offset = 0;
    unsigned _wide = 0, _high = 0;
    unsigned _sourceW = 0, _sourceH = 0;
    std::shared_ptr<platform::Sprite3D> _plane;
    std::vector<std::shared_ptr<platform::Sprite3D>> _strips;
    std::vector<platform::TexturePtr> _textures;
    double _currentBend = 0;
};
