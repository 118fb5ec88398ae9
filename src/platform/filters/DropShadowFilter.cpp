/*
 * Draws an object over a shadow made from its own alpha. The object is first rendered into a
 * pooled target, which is then drawn, shifted and coloured, through a shadow shader; the object is
 * rendered normally last, so it covers the shadow. When the shadow cannot be drawn or would not
 * show, only that last step runs.
 */
#include "platform/filters/DropShadowFilter.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObject.h"
#include "platform/filters/FilterShaders.h"
#include "platform/render/FilterPainter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

void DropShadowFilter::draw(FilterPainter& painter, DisplayObject& object) const {
    const double targetWidth = painter.targetWidth(), targetHeight = painter.targetHeight();
    const double scale = painter.pixelsPerPoint();
    // A resolution of zero or less counts as 1.
    const double share = resolution > 0 ? resolution : 1.0;
    const double radius = std::max(0.0, blur);
    // The shift is added after the modelview transform, so turning or scaling the object does not
    // turn or stretch it. Distance 4 at angle 0.785 moves about 2.83 each way.
    const double dx = distance * std::cos(angle), dy = distance * std::sin(angle);
    const ShaderProgram* program =
        painter.program(radius > 0 ? &FilterShaders::dropShadow : &FilterShaders::hardDropShadow);
    Rectangle bounds = painter.painter().state().modelview.transformRect(object.getBounds(&object));
    // Only the part whose shadow can fall on the target is drawn, with room for the blur to spread.
    const double reach = std::abs(dx) + std::abs(dy) + radius;
    bounds = bounds.intersection({-reach, -reach, targetWidth + 2 * reach, targetHeight + 2 * reach});
    // Grown after the clip, which could otherwise cut the margin the blur spreads into.
    bounds = {bounds.x - radius, bounds.y - radius, bounds.width + 2 * radius, bounds.height + 2 * radius};
    bounds = snapToPixels(bounds, scale * share);
    if (program != nullptr && !bounds.isEmpty() && alpha > 0) {
        RenderTarget* target = painter.drawIntoPooledTarget(object, bounds, scale * share);
        const float a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
        // Premultiplied, because the shader scales all four components by the picture's alpha:
        // white at 0.5 is 0.5 in each.
        const float shade[4] = {static_cast<float>((color >> 16) & 0xFF) / 255.0f * a,
                                static_cast<float>((color >> 8) & 0xFF) / 255.0f * a,
                                static_cast<float>(color & 0xFF) / 255.0f * a, a};
        // The kernel's seven taps span the blur radius either way.
        const float step[2] = {static_cast<float>(radius / 3.0 / target->width()),
                               static_cast<float>(radius / 3.0 / target->height())};
        struct Uniforms {
            float color[4], step[2], limit[2];
        } u;
        std::copy(std::begin(shade), std::end(shade), u.color);
        std::copy(std::begin(step), std::end(step), u.step);
        FilterPainter::usedTexCoordLimit(bounds, *target, u.limit);
        // The first rectangle is where the shadow lands, the second the area the target holds. The
        // lambda copies its uniforms, so it does not depend on this call's locals.
        painter.batchThrough(
            FilterPainter::quadOver({bounds.x + dx, bounds.y + dy, bounds.width, bounds.height}, bounds,
                                    *target),
            *target, *program, [program, u, blurred = radius > 0] {
                glUniform4fv(program->uniformLocation("uShadowColor"), 1, u.color);
                // The hard shadow's program declares no uBlurStep.
                if (blurred) glUniform2fv(program->uniformLocation("uBlurStep"), 1, u.step);
                glUniform2fv(program->uniformLocation("uMaxTexCoords"), 1, u.limit);
            });
    }
    // The object itself over its shadow, at full resolution.
    object.render(painter.painter());
}

}  // namespace platform
