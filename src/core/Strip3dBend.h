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

    double bend() const { return currentBend_; }
    void setBend(double amount);

    // Releases the plane and every strip texture; the effect is not used afterwards.
    void disposeTextures();

    unsigned segmentsW() const { return segmentsW_; }
    unsigned segmentsH() const { return segmentsH_; }
    unsigned wide() const { return wide_; }
    unsigned high() const { return high_; }
    unsigned sourceW() const { return sourceW_; }
    unsigned sourceH() const { return sourceH_; }
    const std::shared_ptr<platform::Sprite3D>& plane() const { return plane_; }
    // Index column * segmentsH + row.
    const std::vector<std::shared_ptr<platform::Sprite3D>>& strips() const { return strips_; }

private:
    void placeAlongX(double amount);
    void placeAlongY(double amount);

    unsigned segmentsW_ = 1, segmentsH_ = 1;
    unsigned axis_ = 0;
    double offset_ = 0;
    unsigned wide_ = 0, high_ = 0;
    unsigned sourceW_ = 0, sourceH_ = 0;
    std::shared_ptr<platform::Sprite3D> plane_;
    std::vector<std::shared_ptr<platform::Sprite3D>> strips_;
    std::vector<platform::TexturePtr> textures_;
    double currentBend_ = 0;
};
