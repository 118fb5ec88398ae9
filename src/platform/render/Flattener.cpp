#include "platform/render/Flattener.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/render/FlattenCache.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/textures/Texture.h"

namespace platform {

namespace {

// What a flattened sprite's children would draw, gathered before a picture is
// made of them.
struct ContentSurvey {
    bool cacheable = true;
    int batches = 0;  // runs of one texture (or of untextured colour), as the painter would batch them
    bool anyLeaf = false;
    int leaves = 0;
    const Texture* lastRoot = nullptr;
    double leafArea = 0;  // what the children cover one by one, in the sprite's space
    // Whether every leaf is an upright layer covering the whole content, and the
    // finest texture among them (pixels per point of the sprite's space).
    bool onlyWholeLayers = true;
    double finestTexels = 0;
    // Whether the first leaf is an opaque flat colour over the whole content:
    // then every later layer meets in the picture exactly what it would meet
    // on screen, and layers that keep an opaque picture opaque (add, multiply,
    // screen) may be drawn into it too.
    bool opaqueBase = false;
};

// Column lengths of a matrix: how far its x and y axes stretch.
double largerScale(const Matrix& m) {
    return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}
double smallerScale(const Matrix& m) {
    return std::min(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

// `alpha` and `inherited` are what the object's ancestors inside the sprite give it.
void survey(const DisplayObject& object, const DisplayObject& space, const Rectangle& content,
            ContentSurvey& s, double alpha = 1, BlendMode inherited = BlendMode::Normal) {
    if (!s.cacheable) return;
    if (!object.visible() || object.alpha() <= 0 || object.scaleX() == 0 || object.scaleY() == 0) return;
    // Blend modes other than normal mix with what lies beneath, which a picture
    // drawn on transparency cannot know (unless its base is opaque); filters,
    // clips and depth draw through their own paths.
    const BlendMode mode = object.blendMode() == BlendMode::Auto ? inherited : object.blendMode();
    const bool keepsOpaque =
        mode == BlendMode::Add || mode == BlendMode::Multiply || mode == BlendMode::Screen;
    if ((mode != BlendMode::Normal && !(keepsOpaque && s.opaqueBase)) || object.filter() || object.is3D()) {
        s.cacheable = false;
        return;
    }
    alpha *= object.alpha();
    const DisplayObject::KeptLook look = object.keptLook();
    using Kind = DisplayObject::KeptLook::Kind;
    switch (look.kind) {
        case Kind::Changing:
            s.cacheable = false;
            return;
        case Kind::Nothing:
            return;
        case Kind::Children:
            for (const auto& child : static_cast<const DisplayObjectContainer&>(object).children())
                survey(*child, space, content, s, alpha, mode);
            return;
        case Kind::Leaf:
            break;
    }
    const Texture* root = look.texture != nullptr ? look.texture->root() : nullptr;
    if (!s.anyLeaf || root != s.lastRoot) ++s.batches;
    ++s.leaves;
    s.anyLeaf = true;
    s.lastRoot = root;
    const Rectangle b = object.getBounds(&space);
    s.leafArea += std::max(0.0, b.width) * std::max(0.0, b.height);
    const Matrix toSpace = object.getTransformationMatrix(&space);
    constexpr double e = 1e-6;
    const bool wholeLayer = look.rectangle && toSpace.b == 0 && toSpace.c == 0 &&
                            b.left() <= content.left() + e && b.top() <= content.top() + e &&
                            b.right() >= content.right() - e && b.bottom() >= content.bottom() - e;
    s.onlyWholeLayers = s.onlyWholeLayers && wholeLayer;
    if (s.leaves == 1 && look.opaque && wholeLayer && mode == BlendMode::Normal && alpha >= 1)
        s.opaqueBase = true;
    if (look.stretchedTexture && look.texture != nullptr) {
        const Rectangle own = object.getBounds(&object);
        const double shrink = smallerScale(toSpace);
        if (own.width > 0 && own.height > 0 && shrink > 0) {
            const double texels =
                std::max(look.texture->nativeWidth() / own.width, look.texture->nativeHeight() / own.height) /
                shrink;
            s.finestTexels = std::max(s.finestTexels, texels);
        }
    }
}

// The most pixels a flattened sprite's picture may have on a side.
int maxPictureSide() {
    static int side = [] {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        return std::clamp(static_cast<int>(size), 64, 4096);
    }();
    return side;
}

}  // namespace

Flattener::Verdict Flattener::judge(const Sprite& sprite) {
    ContentSurvey s;
    const Rectangle bounds = sprite.DisplayObjectContainer::getBounds(&sprite);
    for (const auto& child : sprite.children()) survey(*child, sprite, bounds, s);
    Verdict verdict;
    // One batch already draws in one call, and a picture larger than what the
    // children cover (a sparse ring of dots) would fill more pixels than it saves.
    verdict.cacheable = s.cacheable && s.batches >= 2 && bounds.width * bounds.height <= s.leafArea * 1.0001;
    // Layers that each cover the whole picture have no edges inside it: the
    // picture needs no finer pixels than their finest texture (a backdrop's
    // vignette is one pixel per point, whatever the screen's density).
    verdict.texelLimit = s.onlyWholeLayers ? s.finestTexels : 0;
    return verdict;
}

bool Flattener::ready(Sprite& sprite, FlattenCache& cache) {
    Painter& p = painter_;
    // A picture is drawn in the target's flat pixel grid, so nothing inside 3D
    // content (whose quads are projected) and nothing outside a frame or target.
    if (p.stack_.empty() || p.stack_.current().discard || p.state().in3D) return false;
    // Under a mode that mixes with what lies beneath, the children one by one
    // and their flattened picture differ where they overlap.
    const BlendMode mode = p.state().blendMode;
    if (mode != BlendMode::Auto && mode != BlendMode::Normal) return false;

    const std::uint64_t changed = sprite.contentChangedAt();
    if (!cache.analysed || changed > cache.analysedAt) {
        const Verdict verdict = judge(sprite);
        cache.cacheable = verdict.cacheable;
        cache.texelLimit = verdict.texelLimit;
        cache.analysed = true;
        cache.analysedAt = DisplayObject::closeChangeStamp();
    }
    if (!cache.cacheable) {
        if (cache.target) cache.target->dispose();
        cache.target.reset();
        return false;
    }

    bool rebuild = !cache.target || cache.target->isDisposed() || changed > cache.builtAt;
    if (!rebuild) {
        // Target pixels per picture pixel as the sprite shows now.
        const Painter::Target& t = p.stack_.current();
        const double ppp = std::max(t.viewportWidth / t.width, t.viewportHeight / t.height);
        const Matrix& m = p.state().modelview;
        const Point q0 = m.transform(cache.quad[0].x, cache.quad[0].y);
        const Point q1 = m.transform(cache.quad[1].x, cache.quad[1].y);
        const Point q2 = m.transform(cache.quad[2].x, cache.quad[2].y);
        const double mx = std::hypot(q1.x - q0.x, q1.y - q0.y) * ppp / cache.target->nativeWidth();
        const double my = std::hypot(q2.x - q0.x, q2.y - q0.y) * ppp / cache.target->nativeHeight();
        rebuild = std::max(mx, my) > 1.25 * cache.builtMagnification;
    }
    return !rebuild || build(sprite, cache);
}

bool Flattener::draw(Sprite& sprite, FlattenCache& cache) {
    if (!ready(sprite, cache)) return false;
    painter_.batchQuad(cache.quad, cache.target.get(), true);
    return true;
}

bool Flattener::build(Sprite& sprite, FlattenCache& cache) {
    Painter& p = painter_;
    const Painter::Target& t = p.stack_.current();
    const double ppp = std::max(t.viewportWidth / t.width, t.viewportHeight / t.height);
    const Matrix m = p.state().modelview;
    const Rectangle local = sprite.DisplayObjectContainer::getBounds(&sprite);
    if (!(local.width > 0 && local.height > 0)) return false;
    // Drawn in the target's own pixel grid at the build, so that a sprite that
    // stays put shows exactly what its children drew.
    const Rectangle r = snapToPixels(m.transformRect(local), ppp);
    const double pw = r.width * ppp, ph = r.height * ppp;
    if (!(pw > 0 && ph > 0)) return false;
    // At most the target's resolution and the driver's texture size: a sprite
    // shown far larger than the screen gets a coarser picture.
    double k = 1;
    const double maxPixels = static_cast<double>(t.viewportWidth) * t.viewportHeight;
    if (pw * ph > maxPixels) k = std::sqrt(maxPixels / (pw * ph));
    k = std::min(k, maxPictureSide() / std::max(pw, ph));
    const double scaleOnTarget = largerScale(m);
    if (cache.texelLimit > 0 && scaleOnTarget > 0) k = std::min(k, cache.texelLimit / scaleOnTarget / ppp);
    const double density = ppp * k;
    const int needW = std::max(1, static_cast<int>(std::ceil(r.width * density - 1e-9)));
    const int needH = std::max(1, static_cast<int>(std::ceil(r.height * density - 1e-9)));
    if (!cache.target || cache.target->isDisposed() || cache.target->nativeWidth() != needW ||
        cache.target->nativeHeight() != needH || cache.target->scale() != density) {
        if (cache.target) cache.target->dispose();
        cache.target = RenderTarget::create(r.width, r.height, density);
    }
    if (cache.target->framebuffer() == 0) {
        cache.target->dispose();
        cache.target.reset();
        cache.cacheable = false;  // the driver refused it: child by child until the content changes
        return false;
    }
    p.pushRenderTarget(*cache.target);
    p.clear(0, 0);
    p.mutableState().modelview = m.concat(Matrix::translation(-r.x, -r.y));
    sprite.DisplayObjectContainer::render(p);
    p.popRenderTarget();

    // The picture's corners back in the sprite's space, where the painter
    // places them with whatever transform the sprite has when drawn.
    const Matrix toLocal = m.inverted();
    const double tw = cache.target->nativeWidth() / density, th = cache.target->nativeHeight() / density;
    const double xs[4] = {r.x, r.x + tw, r.x, r.x + tw}, ys[4] = {r.y, r.y, r.y + th, r.y + th};
    for (int i = 0; i < 4; ++i) {
        const Point corner = toLocal.transform(xs[i], ys[i]);
        Vertex& v = cache.quad[i];
        v.x = static_cast<float>(corner.x);
        v.y = static_cast<float>(corner.y);
        v.u = (i % 2 == 1) ? 1.0f : 0.0f;
        v.v = (i >= 2) ? 1.0f : 0.0f;
        v.r = v.g = v.b = v.a = 1;
    }
    cache.builtMagnification = 1 / k;
    cache.builtAt = DisplayObject::closeChangeStamp();
    ++cache.rebuilds;
    return true;
}

namespace {

// Whether an object draws under a blend other than normal or inside 3D
// content, by its own settings and its ancestors'.
bool drawnPlainly(const DisplayObject& object) {
    BlendMode mode = BlendMode::Auto;
    for (const DisplayObject* o = &object; o != nullptr; o = o->parent()) {
        if (o->is3D()) return false;
        if (mode == BlendMode::Auto) mode = o->blendMode();
    }
    return mode == BlendMode::Auto || mode == BlendMode::Normal;
}

}  // namespace

int Flattener::prepare(DisplayObject& root, const Matrix& stageToTarget, int viewportWidth,
                       int viewportHeight, double width, double height) {
    Painter& p = painter_;
    if (!p.ensureGL()) return 0;
    p.flush();
    GLint fbo = 0, viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A window as the frames will draw into, that nothing is drawn into now.
    Painter::Target window;
    window.framebuffer = static_cast<unsigned>(fbo);
    window.viewportWidth = std::max(1, viewportWidth);
    window.viewportHeight = std::max(1, viewportHeight);
    window.width = width > 0 ? width : window.viewportWidth;
    window.height = height > 0 ? height : window.viewportHeight;
    TargetStack::Saved saved = p.stack_.setAside(window);
    const long before = RenderTarget::creationCount();
    std::function<void(DisplayObject&)> walk = [&](DisplayObject& object) {
        if (object.isDisposed()) return;
        if (auto* sprite = dynamic_cast<Sprite*>(&object);
            sprite && sprite->isFlattened() && drawnPlainly(*sprite)) {
            p.stack_.resetStates();
            p.mutableState().modelview = sprite->getTransformationMatrix(nullptr).concat(stageToTarget);
            sprite->prepareFlattenPicture(p);
        }
        if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
            const std::vector<DisplayObjectPtr> children = container->children();
            for (const DisplayObjectPtr& child : children)
                if (child) walk(*child);
        }
    };
    walk(root);
    p.flush();
    p.stack_.putBack(std::move(saved));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return static_cast<int>(RenderTarget::creationCount() - before);
}

}  // namespace platform
