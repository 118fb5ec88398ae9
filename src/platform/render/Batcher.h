#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"

namespace platform {

class RenderTarget;
class ShaderProgram;

// Position, root texture coordinates, premultiplied colour: a vertex as it
// goes to the GPU, already in the current target's points.
struct GpuVertex {
    float x, y, u, v, r, g, b, a;
};

// Indices are 16 bits (GLES 2.0 has no 32-bit indices without an extension).
constexpr std::size_t kMaxBatchVertices = std::numeric_limits<std::uint16_t>::max() + 1;

// A quad's two triangles, corners 0 1 / 2 3.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

// What a batch shares; drawings of different keys never share a draw call.
struct BatchKey {
    const ShaderProgram* program = nullptr;  // null: the painter's own
    // The root texture's Texture::uniqueId, never reused (the GL name is, after
    // a delete); 0: untextured colour.
    std::uint64_t texture = 0;
    unsigned glName = 0;  // the root's GL name, to bind
    bool smoothing = true;
    bool mipmaps = false;
    BlendMode blendMode = BlendMode::Normal;
    bool operator==(const BatchKey&) const = default;
};

// Where something drawn lands in the current target, in its points.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool meets(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    void add(const Box& o) {
        left = std::min(left, o.left), top = std::min(top, o.top);
        right = std::max(right, o.right), bottom = std::max(bottom, o.bottom);
    }
};

// One draw call to come: what it shares, its vertices and where each of the
// drawings it gathers lands.
struct Batch {
    BatchKey key;
    std::vector<GpuVertex> vertices;
    std::vector<std::uint16_t> indices;
    Box bounds;
    std::vector<Box> boxes;
    std::vector<std::uint32_t> firsts;  // where each drawing's indices start
    // How its texels land on the target (see samplingOf): whether any drawing
    // shows them smaller than pixels, and whether every one shows them one to
    // a pixel, centre on centre.
    bool minified = false;
    bool aligned = true;
    // A filter's drawings: its program's uniforms, set when it draws, and the
    // values they set (see Batcher::addWithUniforms); the pooled target it
    // shows, given back once drawn.
    std::function<void()> uniforms;
    std::vector<float> uniformValues;
    RenderTarget* pooled = nullptr;
};

// How the texels of a drawing land on the target's pixels, triangle by
// triangle: whether any texel shows smaller than a pixel (only then do the
// mipmap levels matter), and whether every texel shows as one pixel with its
// centre on the pixel's (then filtering changes nothing: each pixel is its
// texel). Positions in target points (kx, ky pixels a point), coordinates in
// the texture's [0, 1] (w, h texels).
struct Sampling {
    bool minified = false;
    bool aligned = true;
};
Sampling samplingOf(const GpuVertex* v, const std::uint16_t* indices, std::size_t indexCount, double kx,
                    double ky, double w, double h);

// The draw calls of a frame to come, and the decisions that make them few and
// cheap, on the CPU alone: a drawing joins the latest batch of its key unless
// something drawn after that batch overlaps it (then it starts a batch of its
// own, on top), so that pictures of a few textures drawn in turn, and apart
// (tokens, flowers), take a call per texture rather than one per change;
// added black is left out where it changes nothing; what a later opaque
// drawing hides is left out when the batches are taken to be drawn.
//
// Batches wait until taken; an offscreen drawing starts a level of its own
// (beginLevel) whose batches are taken apart from those of the levels under
// it, which keep waiting and joining.
class Batcher {
public:
    // The current target's grid: points and pixels.
    struct Grid {
        double width = 1, height = 1;  // points
        int viewportWidth = 1, viewportHeight = 1;
    };

    // One drawing, its vertices already in the current target's points.
    struct Drawing {
        BatchKey key;
        const GpuVertex* vertices = nullptr;
        std::size_t vertexCount = 0;
        const std::uint16_t* indices = nullptr;  // each below vertexCount
        std::size_t indexCount = 0;
        // The current target; null outside any (nothing is then known of its pixels).
        const Grid* grid = nullptr;
        // A textured drawing's root size in pixels, and whether it is projected
        // (inside 3D content, where its texels land unevenly).
        int rootWidth = 0, rootHeight = 0;
        bool projected = false;
        // Where the drawing comes out opaque whatever lies beneath (target points);
        // null: nowhere known, unless it is a flat upright quad of full alpha.
        const Rectangle* opaque = nullptr;
        // The target's alpha is full everywhere (a window nothing erased in).
        bool alphaFull = false;
    };

    // Gathers a drawing; false when it was left out (it changes no pixel).
    bool add(const Drawing& drawing);
    // A drawing through a program with uniforms of its own (a filter's):
    // `uniforms` sets them when its batch draws, and `values` are the values it
    // sets. It joins a batch of its key only where that batch's values are the
    // same (equal filters on pictures of one texture, a call for all), by the
    // same rule of order as any drawing. With no values, or with a pooled
    // target (given back once drawn), it takes a batch of its own that nothing
    // joins. False (nothing gathered) where the drawing was left out.
    bool addWithUniforms(const Drawing& drawing, std::function<void()> uniforms, std::vector<float> values,
                         RenderTarget* pooled);

    // Whether a waiting batch of the current level draws from this texture (its uniqueId).
    bool shows(std::uint64_t texture) const;
    bool waiting() const { return open_ != base_; }

    // Starts a level over the current one, whose batches stay waiting; returns
    // what endLevel takes to return to it.
    std::size_t beginLevel();
    void endLevel(std::size_t saved);
    // Forgets every batch (a frame starts).
    void reset();

    // The current level's batches for drawing, less what later opaque drawings
    // hide; they stop waiting. Valid until the next add.
    std::span<Batch> take();
    // The current level's batches, not to be drawn (a target the driver refused).
    std::span<Batch> drop();

    // With reordering off every drawing joins only the batch just before it.
    void setReordering(bool on) { reorder_ = on; }

    // How many batches back a drawing may move: enough for a frame's layers,
    // few enough that the search stays cheap.
    static constexpr std::size_t kMaxLookBack = 48;
    // Occluders smaller than this share of their target are not kept: the
    // drawings they hide are too few to pay for looking.
    static constexpr double kLeastOccluderShare = 1.0 / 64;

private:
    // Drawings whose pixels inside `rect` (whole target pixels, in the target's
    // points) come out opaque whatever lay beneath: what was drawn before them
    // there cannot show. Kept for the batches waiting, from every level.
    struct Occluder {
        std::size_t batch, drawing;
        Box rect;
    };

    // `values`: the drawing's uniform values (see addWithUniforms); null for a
    // drawing without uniforms of its own.
    Batch* gather(const Drawing& drawing, bool alone, const std::vector<float>* values);
    // A drawing of `key` over `box` joins the latest batch of its key (and of
    // its uniform values) when no batch after that one touches the box: it
    // then draws before those, which changes no pixel since they do not
    // overlap it. Anything it overlaps keeps its order. Null: it needs a batch
    // of its own at the end.
    Batch* batchFor(const BatchKey& key, const std::vector<float>* values, const Box& box,
                    std::size_t vertexCount);
    Batch& newBatch(const BatchKey& key, const Box& box);
    // Leaves out of the current level's batches what an occluder drawn after
    // it hides: a drawing wholly hidden, and the hidden part of an upright quad
    // of one colour, which draws the rest as up to four upright quads.
    void leaveOutHidden();

    // The batches gathered since the last take, in drawing order: the first
    // `open_` of `batches_` (the rest keep their memory for the next frames).
    // Those from `base_` on are the current level's.
    std::vector<Batch> batches_;
    std::size_t open_ = 0;
    std::size_t base_ = 0;
    bool reorder_ = true;
    std::vector<Occluder> occluders_;
};

}  // namespace platform
