#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"
#include "platform/display/Matrix3D.h"
#include "platform/display/Perspective.h"

namespace platform {

// The painter's stacks, on the CPU alone: the drawing state (transform,
// alpha, blend mode), the clips, and the targets drawn into, the window's at
// the bottom. A target drawn into offscreen starts afresh (one identity
// state, no clip) and keeps those of the target under it until it ends. The
// painter binds what the stack says and flushes around its changes.
class TargetStack {
public:
    struct State {
        Matrix modelview;  // local space -> stage space (the render target's space inside a target)
        double alpha = 1;
        BlendMode blendMode = BlendMode::Normal;
        // Inside a 3D sprite vertices go through world3D (local space -> stage
        // space with depth), the stage's perspective, then stageToTarget;
        // modelview is not used there.
        bool in3D = false;
        Matrix3D world3D;
        Matrix stageToTarget;
    };

    struct Target {
        unsigned framebuffer = 0;
        int viewportWidth = 1, viewportHeight = 1;
        double width = 1, height = 1;  // points
        bool flipY = true;             // window framebuffers have their first row at the bottom
        bool discard = false;          // a target the driver refused: its draws go nowhere
        bool outsideFrame = false;     // pushed with no frame running: pop restores the GL binding
        int savedViewport[4] = {0, 0, 0, 0};
        std::vector<State> savedStates;
        std::vector<Rectangle> savedClips;
        std::size_t savedBatchLevel = 0;  // what the batcher takes to return to this target's batches
        Matrix toStage;                   // this target's space -> the stage's (the projection's) space
    };

    TargetStack() : states_(1) {}

    const State& state() const { return states_.back(); }
    State& mutableState() { return states_.back(); }
    void pushState() { states_.push_back(states_.back()); }
    // The first state stays.
    void popState() {
        if (states_.size() > 1) states_.pop_back();
    }

    // A clip of a rectangle of the current local space: its bounds in the
    // current target (a projected rectangle's box inside 3D content),
    // intersected with the enclosing clip, never of negative size.
    void pushClip(const Rectangle& localRect);
    // False when there was none.
    bool popClip();
    // The current clip in the current target's points, or null when nothing clips.
    const Rectangle* clip() const { return clips_.empty() ? nullptr : &clips_.back(); }

    // No target: drawn outside any frame and any offscreen drawing.
    bool empty() const { return targets_.empty(); }
    // Targets in the stack (1: the window's, or an outer binding's outside a frame).
    std::size_t depth() const { return targets_.size(); }
    const Target& current() const { return targets_.back(); }
    Target& current() { return targets_.back(); }

    // A frame starts in `window`: one state, no clip, the stage's perspective.
    void beginFrame(Target window);
    // Draws into `target` from now on, keeping the current target's states,
    // clips and the batcher's level `batchLevel` aside.
    void enter(Target target, std::size_t batchLevel);
    // Back to the target under the current one; returns the batcher's level it
    // kept. With only an outer binding left (pushed outside a frame), the stack
    // is emptied and that binding is left().
    std::size_t leave();
    // Outside a frame: the binding current now goes under the first target
    // entered (outsideFrame set), in the states and clips as they are.
    void beginOutsideFrame(Target outer) { targets_.push_back(std::move(outer)); }
    // The outer binding the last leave() emptied the stack of.
    const Target& left() const { return left_; }

    // Everything, set aside and put back (pictures made ahead of the frames).
    struct Saved {
        std::vector<Target> targets;
        std::vector<State> states;
        std::vector<Rectangle> clips;
    };
    Saved setAside(Target window);
    void putBack(Saved saved);
    // One fresh state: the first of every flattened sprite made ahead.
    void resetStates() { states_.assign(1, State{}); }

    // The perspective 3D sprites are seen through.
    const Perspective& perspective() const { return perspective_; }
    void setPerspective(const Perspective& p) { perspective_ = p; }

    // Where a point of the current local space lands in the current target.
    Point toTarget(double x, double y) const;
    // How many of the current target's pixels one unit of the current local
    // space spans along its shorter axis (0 inside 3D content, where it varies).
    double pixelsPerUnit() const;
    // The current target's space in the stage's.
    Matrix targetToStage() const { return targets_.empty() ? Matrix{} : targets_.back().toStage; }

private:
    std::vector<State> states_;
    std::vector<Rectangle> clips_;
    std::vector<Target> targets_;
    Target left_;
    Perspective perspective_ = Perspective::current();
};

}  // namespace platform
