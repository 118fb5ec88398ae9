// Frame cost of the tween kit and of the frame scheduler's own tweens: 10,000
// running tweens of two properties each, advanced once a frame, against an
// empty frame. Target: under 2 ms a frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"

using namespace platform;

namespace {

double medianFrameMs(int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        Juggler::main().advanceTime(1.0 / 60);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    const int count = 10000, frames = 240;
    std::vector<std::shared_ptr<Quad>> quads;
    for (int i = 0; i < count; ++i) quads.push_back(make<Quad>(4, 4));

    double emptyMs = medianFrameMs(frames);

    // Long enough that none ends during the measurement; each has a callback on update.
    int updates = 0;
    for (int i = 0; i < count; ++i) {
        TweenKit::to(quads[i], 100,
                     {.props = {TweenProp::x(500), TweenProp::alpha(0)}, .onUpdate = [&] { ++updates; }});
    }
    medianFrameMs(2);  // the start of every tween: reading its start values
    double kitMs = medianFrameMs(frames);
    TweenKit::killAll();

    for (int i = 0; i < count; ++i)
        Juggler::main().tween(quads[i], 100, {TweenProp::x(500), TweenProp::alpha(0)});
    medianFrameMs(2);
    double schedulerMs = medianFrameMs(frames);
    Juggler::main().purge();

    std::printf("tweens: %d running, two properties each (%d updates seen)\n", count, updates);
    std::printf("tween kit: median frame %.3f ms (empty frame %.4f ms, ratio %.0f)\n", kitMs, emptyMs,
                emptyMs > 0 ? kitMs / emptyMs : 0.0);
    std::printf("scheduler tweens: median frame %.3f ms (ratio to the kit %.2f)\n", schedulerMs,
                kitMs > 0 ? schedulerMs / kitMs : 0.0);
    std::printf("target: under 2 ms a frame (%.0f%% of it used by the kit)\n", kitMs / 2.0 * 100);
    return 0;
}
