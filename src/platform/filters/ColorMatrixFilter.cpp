#include "platform/filters/ColorMatrixFilter.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/filters/FilterShaders.h"
#include "platform/render/FilterPainter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

namespace {

// Each colour channel is scaled and offset by itself alone, and alpha kept.
bool scalesEachChannel(const ColorMatrix& m) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (row != col && m.at(row, col) != 0) return false;
        }
    }
    return m.at(3, 3) == 1 && m.at(3, 4) == 0;
}

// The same, with no offsets and every scale within 0..1.
bool onlyDarkens(const ColorMatrix& m) {
    if (!scalesEachChannel(m)) return false;
    for (int row = 0; row < 3; ++row) {
        if (m.at(row, 4) != 0 || m.at(row, row) < 0 || m.at(row, row) > 1) return false;
    }
    return true;
}

}  // namespace

void ColorMatrixFilter::draw(FilterPainter& painter, DisplayObject& object) const {
    const double targetWidth = painter.targetWidth(), targetHeight = painter.targetHeight();
    const double scale = painter.pixelsPerPoint();
    Rectangle bounds = painter.painter().state().modelview.transformRect(object.getBounds(&object));
    bounds = snapToPixels(bounds.intersection({0, 0, targetWidth, targetHeight}), scale);
    if (bounds.isEmpty()) return;
    // GLSL matrices are given column by column; offsets go from 0..255 to 0..1.
    const ColorMatrix& m = matrix_;
    const bool perChannel = scalesEachChannel(m);
    const ShaderProgram* program =
        painter.program(perChannel ? &FilterShaders::colorScale : &FilterShaders::colorMatrix);
    if (program == nullptr) {
        object.render(painter.painter());
        return;
    }

    struct Uniforms {
        float columns[16], offset[4], limit[2];
    } u;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) u.columns[col * 4 + row] = static_cast<float>(m.at(row, col));
        u.offset[row] = static_cast<float>(m.at(row, 4) / 255.0);
    }
    auto setUniforms = [program, perChannel](const Uniforms& values) {
        return [program, perChannel, values] {
            if (perChannel) {
                const float scales[4] = {values.columns[0], values.columns[5], values.columns[10], 1};
                glUniform4fv(program->uniformLocation("uScale"), 1, scales);
            } else {
                glUniformMatrix4fv(program->uniformLocation("uMatrix"), 1, GL_FALSE, values.columns);
            }
            glUniform4fv(program->uniformLocation("uOffset"), 1, values.offset);
            glUniform2fv(program->uniformLocation("uMaxTexCoords"), 1, values.limit);
        };
    };

    // An object that draws as one picture (a text, an image) runs the filter on
    // that picture as it is drawn, with no target in between: the filter acts
    // on each pixel alone, so the pixels are the same, and no render target is
    // made for it during play.
    if (auto picture = painter.capturePicture(object)) {
        if (onlyDarkens(m)) {
            // Scaling a straight colour by at most 1 is what the vertex colour
            // does to the premultiplied texel (over any tint the picture has):
            // the picture draws through the painter's own program, at the cost
            // of any picture.
            for (Vertex& v : picture->vertices) {
                v.r *= static_cast<float>(m.at(0, 0));
                v.g *= static_cast<float>(m.at(1, 1));
                v.b *= static_cast<float>(m.at(2, 2));
            }
            painter.batchThrough(*picture, nullptr, {}, {});
            return;
        }
        // Reads stay where the picture's own quad takes them.
        u.limit[0] = u.limit[1] = 1;
        // By their values, equal filters on pictures of one texture share a call.
        std::vector<float> values(std::begin(u.columns), std::end(u.columns));
        values.insert(values.end(), std::begin(u.offset), std::end(u.offset));
        values.insert(values.end(), std::begin(u.limit), std::end(u.limit));
        painter.batchThrough(*picture, program, setUniforms(u), std::move(values));
        return;
    }

    RenderTarget* target = painter.drawIntoPooledTarget(object, bounds, scale);
    FilterPainter::usedTexCoordLimit(bounds, *target, u.limit);
    painter.batchThrough(FilterPainter::quadOver(bounds, bounds, *target), *target, *program, setUniforms(u));
}

}  // namespace platform
