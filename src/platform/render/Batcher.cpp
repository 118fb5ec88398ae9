/*
 * Gathers drawings into batches that can each go out as one draw call. Both add methods run
 * through gather, which measures where a drawing lands, finds a batch through batchFor or opens
 * one with newBatch, and records vertices, sampling and opaque areas. take has leaveOutHidden cut
 * what later opaque drawings cover, then hands the batches out. They share one array of slots
 * split by base_ and open_; slots are reused, so use up a returned span before gathering again. A
 * nested level runs beginLevel, adds, take or drop, then endLevel.
 */
#include "platform/render/Batcher.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Whether adding these premultiplied vertices' colours leaves every pixel as
// it was: black adds no colour (a sun's black backdrop under its bright
// vignette), and its alpha changes nothing where the alpha is already full (in
// a window where nothing erased this frame).
bool addsNothing(const GpuVertex* vertices, std::size_t count, bool alphaFull) {
    // One vertex that is not black, or not clear where the target's alpha may be partial, is
    // enough to keep the drawing: black at alpha 0.5 goes only when alphaFull holds.
    bool black = true, clear = true;
    for (std::size_t i = 0; i < count; ++i) {
        const GpuVertex& v = vertices[i];
        black = black && v.r == 0 && v.g == 0 && v.b == 0;
        clear = clear && v.a == 0;
    }
    return black && (clear || alphaFull);
}

}  // namespace

Sampling samplingOf(const GpuVertex* v, const std::uint16_t* indices, std::size_t indexCount, double kx,
                    double ky, double w, double h) {
    Sampling out;
    constexpr double e = 1e-4;
    auto whole = [](double x) { return std::abs(x - std::round(x)) < 1e-3; };
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        const GpuVertex &a = v[indices[i]], &b = v[indices[i + 1]], &c = v[indices[i + 2]];
        const double x1 = (b.x - a.x) * kx, y1 = (b.y - a.y) * ky, x2 = (c.x - a.x) * kx,
                     y2 = (c.y - a.y) * ky;
        // Texel coordinates are linear in pixel position across a triangle, so two edges give two
        // equations for each coordinate, solved by Cramer's rule with this determinant.
        const double det = x1 * y2 - x2 * y1;
        // A triangle without area covers no pixel and would divide by zero below, so it has no say
        // in the result.
        if (std::abs(det) < 1e-9) continue;
        const double s1 = (b.u - a.u) * w, t1 = (b.v - a.v) * h, s2 = (c.u - a.u) * w, t2 = (c.v - a.v) * h;
        // Texels a pixel along x and along y.
        const double sx = (s1 * y2 - s2 * y1) / det, sy = (s2 * x1 - s1 * x2) / det;
        const double tx = (t1 * y2 - t2 * y1) / det, ty = (t2 * x1 - t1 * x2) / det;
        // The lengths are the texels crossed by one pixel step along x and along y: 64 texels over
        // 32 pixels give 2, so minified. The tolerance keeps rounding at exactly 1 from counting.
        out.minified = out.minified || std::hypot(sx, tx) > 1 + e || std::hypot(sy, ty) > 1 + e;
        // Absolute values let a mirrored picture pass, while a quarter turn fails because sx and
        // ty are then 0. The offset matters too: a picture starting at pixel 10 gives s0 = -10,
        // which is whole, but one at 10.5 does not align.
        const bool unit = std::abs(std::abs(sx) - 1) < e && std::abs(std::abs(ty) - 1) < e &&
                          std::abs(sy) < e && std::abs(tx) < e;
        // The texel coordinate at a pixel centre is a texel centre.
        const double s0 = a.u * w - sx * a.x * kx, t0 = a.v * h - ty * a.y * ky;
        out.aligned = out.aligned && unit && whole(s0 + sx * 0.5 - 0.5) && whole(t0 + ty * 0.5 - 0.5);
    }
    return out;
}

bool Batcher::add(const Drawing& drawing) {
    return gather(drawing, false, nullptr) != nullptr;
}

bool Batcher::addWithUniforms(const Drawing& drawing, std::function<void()> uniforms,
                              std::vector<float> values, RenderTarget* pooled) {
    // Without values there is nothing to compare with another batch, and a batch has room for one
    // pooled target, so either case rules out joining.
    const bool alone = values.empty() || pooled != nullptr;
    Batch* batch = gather(drawing, alone, &values);
    if (batch == nullptr) return false;
    // A batch that was joined already holds a setter with equal values, so only a fresh one takes
    // these. Later drawings find it by the stored values.
    if (!batch->uniforms) {
        batch->uniforms = std::move(uniforms);
        batch->uniformValues = std::move(values);
        batch->pooled = pooled;
    }
    return true;
}

Batch* Batcher::gather(const Drawing& d, bool alone, const std::vector<float>* values) {
    const BatchKey& key = d.key;
    const GpuVertex* g = d.vertices;
    // The box starts from the first vertex, so a drawing needs at least one.
    Box box{g[0].x, g[0].y, g[0].x, g[0].y};
    for (std::size_t i = 1; i < d.vertexCount; ++i) box.add({g[i].x, g[i].y, g[i].x, g[i].y});
    // A flat quad of full alpha, upright where it lands, hides what lies beneath it.
    const Rectangle* opaque = d.opaque;
    Rectangle flat;
    if (opaque == nullptr && key.texture == 0 && key.program == nullptr && d.vertexCount == 4 &&
        d.indexCount == 6 && std::equal(d.indices, d.indices + 6, kQuadIndices) && d.grid != nullptr) {
        // Corners run 0 1 / 2 3, so equal y along each row and equal x down each column mean an
        // upright rectangle. Vertex alpha alone decides opacity here, as there is neither texture
        // nor program.
        bool solid = g[0].y == g[1].y && g[2].y == g[3].y && g[0].x == g[2].x && g[1].x == g[3].x;
        for (int i = 0; i < 4; ++i) solid = solid && g[i].a >= 1;
        if (solid) {
            flat = {box.left, box.top, box.right - box.left, box.bottom - box.top};
            opaque = &flat;
        }
    }
    // A pixel of room on every side: what lands on neighbouring pixels is
    // kept in order too (edges, filtering, sample positions).
    float pad = 1;
    if (d.grid != nullptr) {
        const Grid& t = *d.grid;
        // This is the size of one pixel in points, on the coarser axis: 400 points over 800 pixels
        // give 0.5. The larger box only makes overlap tests stricter; the opaque area keeps its
        // unpadded edges.
        pad = static_cast<float>(
            std::max(t.width / std::max(1, t.viewportWidth), t.height / std::max(1, t.viewportHeight)));
    }
    box = {box.left - pad, box.top - pad, box.right + pad, box.bottom + pad};

    // Leaving here, before any batch is chosen or opened, keeps the waiting batches untouched.
    if (key.blendMode == BlendMode::Add && addsNothing(g, d.vertexCount, d.alphaFull)) return nullptr;
    Batch* batch = alone ? nullptr : batchFor(key, values, box, d.vertexCount);
    if (batch == nullptr) batch = &newBatch(key, box);
    batch->bounds.add(box);
    batch->boxes.push_back(box);
    batch->firsts.push_back(static_cast<std::uint32_t>(batch->indices.size()));
    if (key.texture != 0 && d.grid != nullptr) {
        const Grid& t = *d.grid;
        const Sampling sampling = d.projected
                                      ? Sampling{true, false}
                                      : samplingOf(g, d.indices, d.indexCount, t.viewportWidth / t.width,
                                                   t.viewportHeight / t.height, d.rootWidth, d.rootHeight);
        batch->minified = batch->minified || sampling.minified;
        batch->aligned = batch->aligned && sampling.aligned && key.program == nullptr;
    } else {
        // Nothing is known of texels here, so the batch takes the answers that promise nothing:
        // perhaps minified, not aligned.
        batch->minified = true;
        batch->aligned = false;
    }
    if (opaque != nullptr && d.grid != nullptr &&
        (key.blendMode == BlendMode::Normal || key.blendMode == BlendMode::None)) {
        const Grid& t = *d.grid;
        const double kx = t.viewportWidth / t.width, ky = t.viewportHeight / t.height;
        // Whole pixels only: a pixel's centre decides whether it is drawn.
        const double left = std::ceil(opaque->left() * kx - 1e-6) / kx,
                     top = std::ceil(opaque->top() * ky - 1e-6) / ky;
        // The edges round inward, so a partly covered pixel never counts as hidden: at 2 pixels a
        // point, left 0.3 becomes 0.5 and right 10.3 becomes 10. The small epsilon keeps an edge
        // already on a pixel boundary from losing a whole pixel.
        const double right = std::floor(opaque->right() * kx + 1e-6) / kx;
        const double bottom = std::floor(opaque->bottom() * ky + 1e-6) / ky;
        if ((right - left) * (bottom - top) >= kLeastOccluderShare * t.width * t.height)
            occluders_.push_back({static_cast<std::size_t>(batch - batches_.data()),
                                  batch->boxes.size() - 1,
                                  {static_cast<float>(left), static_cast<float>(top),
                                   static_cast<float>(right), static_cast<float>(bottom)}});
    }
    // The drawing's indices count from its own first vertex, so they shift by what the batch
    // already holds. For a joined batch, batchFor's vertex limit keeps the sum within 16 bits.
    const auto base = static_cast<std::uint16_t>(batch->vertices.size());
    batch->vertices.insert(batch->vertices.end(), g, g + d.vertexCount);
    for (std::size_t i = 0; i < d.indexCount; ++i)
        batch->indices.push_back(static_cast<std::uint16_t>(base + d.indices[i]));
    return batch;
}

Batch* Batcher::batchFor(const BatchKey& key, const std::vector<float>* values, const Box& box,
                         std::size_t vertexCount) {
    const std::size_t lookBack = reorder_ ? kMaxLookBack : 1;
    // The search stays inside the current level, and the comparison keeps the unsigned subtraction
    // from wrapping. With 60 open batches and base_ 0, it stops at batch 12.
    const std::size_t oldest = std::max(base_, open_ > lookBack ? open_ - lookBack : 0);
    // A batch with a pooled target, or with uniforms but no values, takes nothing more.
    auto joins = [&](const Batch& b) {
        if (!b.uniforms) return values == nullptr;
        return values != nullptr && b.pooled == nullptr && !b.uniformValues.empty() &&
               b.uniformValues == *values;
    };
    for (std::size_t k = open_; k-- > oldest;) {
        Batch& b = batches_[k];
        // Joining is tried before the overlap test because the drawing goes to the end of this
        // batch, and so still lands on top of what the batch holds.
        if (b.key == key && joins(b) && b.vertices.size() + vertexCount <= kMaxBatchVertices) return &b;
        // The bounds rule out most batches in one test; the single boxes then decide, since two
        // drawings far apart leave empty room between them. A real overlap ends the search, as
        // going further back would put the drawing underneath.
        if (b.bounds.meets(box) &&
            std::any_of(b.boxes.begin(), b.boxes.end(), [&](const Box& o) { return o.meets(box); }))
            return nullptr;
    }
    return nullptr;
}

Batch& Batcher::newBatch(const BatchKey& key, const Box& box) {
    if (open_ == batches_.size()) batches_.emplace_back();
    // A used slot keeps its vectors' capacity but also its old contents, so a field added to Batch
    // must be reset here as well. Growing the array can move the batches, which invalidates
    // pointers and spans into it.
    Batch& b = batches_[open_++];
    b.key = key;
    b.vertices.clear();
    b.indices.clear();
    b.boxes.clear();
    b.firsts.clear();
    b.minified = false;
    b.aligned = true;
    b.bounds = box;
    b.uniforms = nullptr;
    b.uniformValues.clear();
    b.pooled = nullptr;
    return b;
}

bool Batcher::shows(std::uint64_t texture) const {
    // Texture 0 means untextured, so it ends the loop at once and the answer is false.
    for (std::size_t k = base_; k < open_ && texture != 0; ++k)
        if (batches_[k].key.texture == texture) return true;
    return false;
}

std::size_t Batcher::beginLevel() {
    const std::size_t saved = base_;
    // The new level starts empty: batches below base_ are out of reach of batchFor, take and drop
    // until endLevel.
    base_ = open_;
    return saved;
}

void Batcher::endLevel(std::size_t saved) {
    // Only the start moves back, so the inner level must be taken or dropped first; otherwise its
    // batches would become part of the outer level.
    base_ = saved;
}

void Batcher::reset() {
    open_ = 0;
    base_ = 0;
}

std::span<Batch> Batcher::take() {
    // This must run while open_ still marks the end of the level. Lowering open_ afterwards frees
    // the slots for reuse but leaves their contents for the caller to draw.
    leaveOutHidden();
    std::span<Batch> out(batches_.data() + base_, open_ - base_);
    open_ = base_;
    return out;
}

std::span<Batch> Batcher::drop() {
    // Occluders name batches by slot, so those of dropped batches must go before other batches
    // take the same slots.
    std::erase_if(occluders_, [&](const Occluder& o) { return o.batch >= base_; });
    std::span<Batch> out(batches_.data() + base_, open_ - base_);
    open_ = base_;
    return out;
}

void Batcher::leaveOutHidden() {
    std::vector<Occluder> mine;
    // The level's occluders move to a list of their own, as their slots are about to be freed;
    // those of outer levels stay for their own take.
    std::erase_if(occluders_, [&](const Occluder& o) {
        if (o.batch < base_) return false;
        mine.push_back(o);
        return true;
    });
    if (mine.empty()) return;
    std::vector<std::uint16_t> kept;
    std::vector<Box> pieces, next;
    for (std::size_t k = base_; k < open_; ++k) {
        Batch& b = batches_[k];
        // The occluders_ drawn after the start of this batch, furthest first does not matter.
        std::vector<const Occluder*> later;
        for (const Occluder& o : mine)
            if (o.batch >= k && o.rect.meets(b.bounds)) later.push_back(&o);
        if (later.empty()) continue;
        kept.clear();
        bool changed = false;
        for (std::size_t j = 0; j < b.boxes.size(); ++j) {
            const std::size_t first = b.firsts[j];
            const std::size_t end = j + 1 < b.firsts.size() ? b.firsts[j + 1] : b.indices.size();
            const Box& box = b.boxes[j];
            bool hidden = false, overlapped = false;
            for (const Occluder* o : later) {
                // Within one batch, drawings run in index order, so only a later one can cover
                // this one, and an occluder never hides itself.
                if (o->batch == k && o->drawing <= j) continue;
                if (!o->rect.meets(box)) continue;
                overlapped = true;
                // The box carries its pixel of padding, so a drawing at 10 to 20 with padding 1
                // needs cover from 9 to 21. A tighter cover can still cut an upright quad below.
                hidden = hidden || (o->rect.left <= box.left && o->rect.top <= box.top &&
                                    o->rect.right >= box.right && o->rect.bottom >= box.bottom);
            }
            if (hidden) {
                changed = true;
                continue;
            }
            // An upright quad of one colour: corners 0 1 / 2 3 as batchQuad gives them.
            const std::uint16_t* q = &b.indices[first];
            // These tests match kQuadIndices shifted by the drawing's first vertex. Quads that no
            // occluder touches skip the cutting and keep their indices.
            bool upright = overlapped && end - first == 6 && q[0] + 1 == q[1] && q[1] + 1 == q[2] &&
                           q[3] == q[1] && q[4] == q[2] + 1 && q[5] == q[2];
            if (upright) {
                const GpuVertex &v0 = b.vertices[q[0]], &v1 = b.vertices[q[1]], &v2 = b.vertices[q[2]],
                                &v3 = b.vertices[q[4]];
                // Strictly positive width and height also protect the divisions in `at`; a flipped
                // quad is kept whole.
                upright = v0.y == v1.y && v2.y == v3.y && v0.x == v2.x && v1.x == v3.x && v0.x < v1.x &&
                          v0.y < v2.y;
                for (const GpuVertex* v : {&v1, &v2, &v3})
                    upright = upright && v->r == v0.r && v->g == v0.g && v->b == v0.b && v->a == v0.a;
            }
            if (!upright) {
                kept.insert(kept.end(), b.indices.begin() + first, b.indices.begin() + end);
                continue;
            }
            // Copies, not references, because adding the pieces to b.vertices may move its
            // storage.
            const GpuVertex v0 = b.vertices[q[0]], v1 = b.vertices[q[1]], v2 = b.vertices[q[2]];
            pieces.assign(1, Box{v0.x, v0.y, v1.x, v2.y});
            for (const Occluder* o : later) {
                if (o->batch == k && o->drawing <= j) continue;
                next.clear();
                for (const Box& p : pieces) {
                    const Box& r = o->rect;
                    if (!r.meets(p)) {
                        next.push_back(p);
                        continue;
                    }
                    // What lies above, below, left and right of the occluder.
                    if (p.top < r.top) next.push_back({p.left, p.top, p.right, r.top});
                    if (r.bottom < p.bottom) next.push_back({p.left, r.bottom, p.right, p.bottom});
                    // The side pieces span only the rows between the upper and lower ones, so no
                    // pixel is drawn twice, which would show when blending. A quad 0 to 100 each
                    // way, with a hole from (20, 30) to (60, 70), leaves sides from y 30 to 70.
                    const float top = std::max(p.top, r.top), bottom = std::min(p.bottom, r.bottom);
                    if (p.left < r.left) next.push_back({p.left, top, r.left, bottom});
                    if (r.right < p.right) next.push_back({r.right, top, p.right, bottom});
                }
                pieces.swap(next);
            }
            changed = true;
            // Texture coordinates are interpolated from three corners, so a piece shows the same
            // part of the picture as before: a quarter of the way across, u from 0 to 1 becomes
            // 0.25.
            auto at = [&](float x, float y) {
                const float fx = (x - v0.x) / (v1.x - v0.x), fy = (y - v0.y) / (v2.y - v0.y);
                GpuVertex v = v0;
                v.x = x;
                v.y = y;
                v.u = v0.u + fx * (v1.u - v0.u) + fy * (v2.u - v0.u);
                v.v = v0.v + fx * (v1.v - v0.v) + fy * (v2.v - v0.v);
                return v;
            };
            for (const Box& p : pieces) {
                if (b.vertices.size() + 4 > kMaxBatchVertices) break;
                const auto i = static_cast<std::uint16_t>(b.vertices.size());
                b.vertices.insert(b.vertices.end(), {at(p.left, p.top), at(p.right, p.top),
                                                     at(p.left, p.bottom), at(p.right, p.bottom)});
                kept.insert(kept.end(),
                            {i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2),
                             static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 3),
                             static_cast<std::uint16_t>(i + 2)});
            }
        }
        // The indices are replaced only after the loop, since firsts points into the old ones and
        // no longer matches afterwards. A batch hidden entirely stays in the span with no indices.
        if (changed) b.indices = kept;
    }
}

}  // namespace platform
