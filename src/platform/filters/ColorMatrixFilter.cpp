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

void ColorMatrixFilter::draw(FilterPainter& painter, DisplayObject& object) const {
    const double targetWidth = painter.targetWidth(), targetHeight = painter.targetHeight();
    const double scale = painter.pixelsPerPoint();
    Rectangle bounds = painter.painter().state().modelview.transformRect(object.getBounds(&object));
    bounds = snapToPixels(bounds.intersection({0, 0, targetWidth, targetHeight}), scale);
    if (bounds.isEmpty()) return;
    const ShaderProgram* program = painter.program(&FilterShaders::colorMatrix);
    if (program == nullptr) {
        object.render(painter.painter());
        return;
    }

    // GLSL matrices are given column by column; offsets go from 0..255 to 0..1.
    const ColorMatrix& m = matrix_;
    struct Uniforms {
        float columns[16], offset[4], limit[2];
    } u;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) u.columns[col * 4 + row] = static_cast<float>(m.at(row, col));
        u.offset[row] = static_cast<float>(m.at(row, 4) / 255.0);
    }
    auto setUniforms = [program](const Uniforms& values) {
        return [program, values] {
            glUniformMatrix4fv(program->uniformLocation("uMatrix"), 1, GL_FALSE, values.columns);
            glUniform4fv(program->uniformLocation("uOffset"), 1, values.offset);
            glUniform2fv(program->uniformLocation("uMaxTexCoords"), 1, values.limit);
        };
    };

    // An object that draws as one picture (a text, an image) runs the filter on
    // that picture as it is drawn, with no target in between: the filter acts
    // on each pixel alone, so the pixels are the same, and no render target is
    // made for it during play.
    if (const auto picture = painter.capturePicture(object)) {
        // Reads stay where the picture's own quad takes them.
        u.limit[0] = u.limit[1] = 1;
        // By their values, equal filters on pictures of one texture share a call.
        std::vector<float> values(std::begin(u.columns), std::end(u.columns));
        values.insert(values.end(), std::begin(u.offset), std::end(u.offset));
        values.insert(values.end(), std::begin(u.limit), std::end(u.limit));
        painter.batchThrough(*picture, *program, setUniforms(u), std::move(values));
        return;
    }

    RenderTarget* target = painter.drawIntoPooledTarget(object, bounds, scale);
    FilterPainter::usedTexCoordLimit(bounds, *target, u.limit);
    painter.batchThrough(FilterPainter::quadOver(bounds, bounds, *target), *target, *program, setUniforms(u));
}

}  // namespace platform
