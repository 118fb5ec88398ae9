/*
 * Draws display objects into a texture at once, through a single painter shared by the offscreen
 * draws. Both draw() and clear() push the texture as the painter's target, do their work and pop
 * it again; the push and pop must stay paired because the next call uses the same painter.
 */
#include "platform/render/RenderTexture.h"

#include "platform/app/Environment.h"
#include "platform/display/DisplayObject.h"
#include "platform/render/Painter.h"

namespace platform {

namespace {

// One painter for every offscreen draw. It is never destroyed: its GL objects
// would outlive the context at exit.
Painter& offscreenPainter() {
    // Constructed at the first draw or clear rather than at program start.
    static Painter* painter = new Painter();
    return *painter;
}

double resolveScale(double scale) {
    if (scale > 0) return scale;
    const double content = Environment::current().contentScaleFactor;
    return content > 0 ? content : 1.0;
}

}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::create(double width, double height, double scale) {
    std::shared_ptr<RenderTexture> texture(new RenderTexture());
    // The scale is resolved before initTarget(), which would turn 0 into 1 and lose the
    // environment's content scale.
    texture->initTarget(width, height, resolveScale(scale));
    return texture;
}

std::shared_ptr<RenderTexture> RenderTexture::fromDisplayObject(DisplayObject& object, double scale) {
    auto texture = create(object.width(), object.height(), scale);
    texture->draw(object);
    return texture;
}

void RenderTexture::draw(DisplayObject& object, const Matrix* matrix, double alpha, BlendMode blendMode) {
    if (isDisposed() || object.isDisposed()) return;
    Painter& painter = offscreenPainter();
    painter.pushRenderTarget(*this);
    // Alpha goes into the painter's state, so the object itself is not changed. Values outside the
    // range are cut: 1.5 counts as 1 and -0.2 as 0.
    painter.mutableState().alpha = std::clamp(alpha, 0.0, 1.0);
    // The draw's mode wins over the object's own for this one draw.
    const BlendMode own = object.blendMode();
    if (blendMode != BlendMode::Auto) object.setBlendMode(blendMode);
    if (matrix != nullptr) {
        painter.drawObject(object, *matrix);
    } else {
        painter.drawObject(object);
    }
    // Puts the object's mode back, so its later draws are unaffected; when the mode was Auto this
    // changes nothing.
    object.setBlendMode(own);
    painter.popRenderTarget();
}

void RenderTexture::clear(std::uint32_t rgb, double alpha) {
    if (isDisposed()) return;
    Painter& painter = offscreenPainter();
    painter.pushRenderTarget(*this);
    painter.clear(rgb, alpha);
    painter.popRenderTarget();
}

}  // namespace platform
