#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"
#include "platform/render/Painter.h"

namespace platform {

class DisplayObject;
class RenderTarget;
class ShaderProgram;
class Texture;

// What a filter draws with (FragmentFilter::draw): the current target's grid,
// its programs, render targets of filters kept across frames, and the
// painter's batches, into which a filter puts quads drawn through its program.
// A filtered button draws through a target of the same size every frame; an
// object that draws as one picture may be filtered as it is drawn, with no
// target at all (capturePicture).
class FilterPainter {
public:
    explicit FilterPainter(Painter& painter);
    ~FilterPainter();
    FilterPainter(const FilterPainter&) = delete;
    FilterPainter& operator=(const FilterPainter&) = delete;

    Painter& painter() { return painter_; }
    // The current target's size in points, and its pixels per point.
    double targetWidth() const;
    double targetHeight() const;
    double pixelsPerPoint() const;

    // A filter's program of the standard vertex shader and this fragment
    // shader, compiled the first time it is asked for; null when the driver
    // refuses it (the filter then draws its object unfiltered).
    const ShaderProgram* program(std::string (*fragmentSource)());

    // Draws the object's content (alpha 1, normal blending) into the top-left
    // of a pooled target at least as big as `bounds` (current target space) at
    // `scale` pixels per point; pooled sizes are rounded up. The target is the
    // caller's until it hands it to batchThrough.
    RenderTarget* drawIntoPooledTarget(DisplayObject& object, const Rectangle& bounds, double scale);
    // A quad over r showing the top-left `used` part of a pooled target.
    static std::array<Vertex, 4> quadOver(const Rectangle& r, const Rectangle& used,
                                          const RenderTarget& target);
    // The last texel centre of the content in a pooled target, in texture
    // coordinates: the filter shaders clamp their reads to it, so that the
    // unused rest of the target reads as the content's edge would from a
    // texture of its own size (clamped to the edge).
    static void usedTexCoordLimit(const Rectangle& used, const RenderTarget& target, float out[2]);
    // Batches a quad (current target's points) showing a pooled target through
    // `program` in a batch of its own: `uniforms` are set when it draws, and the
    // target is given back then.
    void batchThrough(const std::array<Vertex, 4>& quad, RenderTarget& pooled, const ShaderProgram& program,
                      std::function<void()> uniforms);

    // One drawing as an object handed it to the painter, in the current
    // target's points, straight colours with the state's alpha.
    struct Drawing {
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
        const Texture* texture = nullptr;
        bool smoothing = true;
        const ShaderProgram* program = nullptr;
        BlendMode mode = BlendMode::Normal;
    };
    // Lets the object draw (alpha 1, normal blending) and keeps what it hands
    // the painter instead of batching it: when that is one picture of a white
    // tint in normal blending (a text, an image), it is returned, else the
    // object is not drawn and nothing is returned.
    std::optional<Drawing> capturePicture(DisplayObject& object);
    // Batches a captured picture through `program`: `uniforms` are set when
    // its batch draws, and `values` are the values they set. Pictures of one
    // texture through the same program with the same values share a call
    // where the order of what is drawn allows it; without values, nothing
    // joins the picture. With no program (and no uniforms) the picture draws
    // through the painter's own, as any picture.
    void batchThrough(const Drawing& picture, const ShaderProgram* program, std::function<void()> uniforms,
                      std::vector<float> values);

    // For the painter: where a drawing made at this target depth is to be kept
    // (null: batched as ever); what is drawn in a deeper target draws as ever.
    std::vector<Drawing>* capturing(std::size_t depth);
    // A clip at this depth spoils the capture: a picture kept cannot keep it.
    void spoilCapture(std::size_t depth);
    void releasePooledTarget(const RenderTarget* target);

private:
    struct Capture {
        std::vector<Drawing> drawings;
        std::size_t depth = 0;  // the target it was made in
        bool spoiled = false;
    };
    struct Program {
        std::string (*source)();
        std::unique_ptr<ShaderProgram> program;  // null when refused
    };
    struct PooledTarget {
        std::shared_ptr<RenderTarget> target;
        bool inUse = false;
    };
    static constexpr std::size_t kMaxIdleTargets = 8;

    Painter& painter_;
    std::vector<Program> programs_;
    std::vector<PooledTarget> targetPool_;
    Capture* capture_ = nullptr;
};

}  // namespace platform
