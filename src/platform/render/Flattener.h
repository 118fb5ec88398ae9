#pragma once

#include "platform/display/Geometry.h"

namespace platform {

class DisplayObject;
class Painter;
class Sprite;
struct FlattenCache;

// The pictures of flattened sprites: a sprite whose children rarely change
// draws them once into a picture of its own (FlattenCache) and then that
// picture, in one call, until its content changes or it shows clearly larger
// than the picture was drawn. Where a picture would not draw the same pixels
// as the children (a clip, a filter, a blend that mixes with what lies
// beneath, depth, content that changes without a setter of the display tree)
// or would cost more than the children, the sprite draws child by child.
class Flattener {
public:
    explicit Flattener(Painter& painter) : painter_(painter) {}
    Flattener(const Flattener&) = delete;
    Flattener& operator=(const Flattener&) = delete;

    // Painter::readyFlattened, drawFlattened and prepareFlattened.
    bool ready(Sprite& sprite, FlattenCache& cache);
    bool draw(Sprite& sprite, FlattenCache& cache);
    int prepare(DisplayObject& root, const Matrix& stageToTarget, int viewportWidth, int viewportHeight,
                double width, double height);

    // What the sprite's children as they are now make of a picture of them:
    // whether it draws the same pixels and pays (more than one batch, covering
    // no more than the children do), and the most picture pixels per point of
    // the sprite's space it can use (0: as many as the screen shows; less where
    // every child is a layer over the whole content, which has no edges inside
    // it finer than its texture).
    struct Verdict {
        bool cacheable = false;
        double texelLimit = 0;
    };
    static Verdict judge(const Sprite& sprite);

private:
    // (Re)draws a flattened sprite's children into its cached picture; false when
    // they cannot be cached and must draw one by one.
    bool build(Sprite& sprite, FlattenCache& cache);

    Painter& painter_;
};

}  // namespace platform
