// Frame cost of a particle system holding 1,000 live particles: advanced once
// a frame by the frame scheduler, then drawn offscreen through the batched
// painter, against an empty frame. Target: under 4 ms a frame.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/anim/Juggler.h"
#include "platform/display/Stage.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/GLContext.h"
#include "platform/render/Painter.h"

using namespace platform;

namespace {

const char* kDefinition = R"(<particleEffect>
  <emitter type="gravity" maxParticles="1000" xVariance="200" yVariance="20"/>
  <life value="2" variance="0.5"/>
  <angle value="270" variance="60"/>
  <speed value="120" variance="40"/>
  <gravity x="0" y="60"/>
  <radialAcceleration value="20" variance="10"/>
  <tangentialAcceleration value="10" variance="10"/>
  <size start="16" startVariance="4" end="4" endVariance="2"/>
  <rotation start="0" end="360" endVariance="90"/>
  <color><start r="1" g="0.8" b="0.3" a="1"/><startVariance g="0.2" b="0.2"/><end r="1" g="0.2" b="0" a="0"/></color>
  <blend source="sourceAlpha" destination="one"/>
</particleEffect>)";

TexturePtr disc() {
    const int size = 32;
    std::vector<std::uint8_t> px(size * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = x - 15.5, dy = y - 15.5;
            auto a =
                static_cast<std::uint8_t>(std::clamp(15.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0) * 255);
            std::fill_n(&px[(y * size + x) * 4], 4, a);
        }
    }
    return Texture::fromPixels(std::move(px), size, size);
}

double medianMs(int frames, const std::function<void()>& frame) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        frame();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    const int frames = 240;
    auto ps = make<ParticleSystem>(ParticleConfig::parse(kDefinition), disc());
    ps->setRandomSeed(7);
    ps->setPosition(512, 600);
    Juggler::main().add(ps);
    ps->start();
    // Three seconds of emission: past the longest life, so the system is full.
    for (int i = 0; i < 180; ++i) Juggler::main().advanceTime(1.0 / 60);
    // The emission refills what dies each frame; the count stays near the cap.
    int live = ps->numParticles();

    double advanceMs = medianMs(frames, [] { Juggler::main().advanceTime(1.0 / 60); });
    std::printf("particles: %d live (cap %d)\n", live, ps->maxCapacity());
    std::printf("advance: median %.3f ms a frame\n", advanceMs);

    std::string error;
    auto ctx = GLContext::create({"bench", 1024, 768, 0, false, false}, &error);
    if (!ctx) {
        std::printf("no GL context (%s): drawing not measured\n", error.c_str());
        return 0;
    }
    Stage empty(1024, 768, 0x101018);
    Stage full(1024, 768, 0x101018);
    full.addChild(ps);
    Painter painter;
    auto emptyFrame = [&] {
        Juggler::main().advanceTime(1.0 / 60);
        painter.renderFrame(empty, 1024, 768);
        glFinish();
    };
    auto fullFrame = [&] {
        Juggler::main().advanceTime(1.0 / 60);
        painter.renderFrame(full, 1024, 768);
        glFinish();
    };
    medianMs(10, fullFrame);  // warm-up: texture upload, shader compilation
    // The empty frame advances nothing: the system is not on its stage's scheduler.
    Juggler::main().remove(ps.get());
    double emptyMs = medianMs(frames, emptyFrame);
    Juggler::main().add(ps);
    double fullMs = medianMs(frames, fullFrame);
    std::printf(
        "advance and draw offscreen: median %.3f ms a frame (empty frame %.3f ms, ratio %.1f, %d draw "
        "calls)\n",
        fullMs, emptyMs, emptyMs > 0 ? fullMs / emptyMs : 0.0, painter.drawCalls());
    std::printf("over the empty frame: %.3f ms; target: under 4 ms a frame\n", fullMs - emptyMs);
    return 0;
}
