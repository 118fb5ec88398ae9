// The game screen's frame cost, level by level, against the splash measured in
// the same run, on the desktop (1024 x 768) and on the largest tablet
// (2048 x 1536). The whole game runs in this process, headless: launch,
// splash, the level selector's way in, "Start!", then a player who answers
// every letter on time. Each level is drawn through its busiest stretch (the
// seconds with the most letters); the frames before it run without drawing.
//
// A frame is the runtime's whole step (input, the frame events, the
// scheduler, drawing, the swap) with the GPU's work finished inside it: under
// the offscreen driver the swap does not wait for the software renderer, so
// without glFinish the cost of a frame would land in some later one. The peak
// is the resident high-water mark of the measurement's own process.
//
//   bench_gamescreen [--frames N] [--levels 1,2,...] [--devices desktop,...]
//   bench_gamescreen --measure DEVICE LEVEL --breakdown [--shot PNG]   (one level's busiest frames taken
//   apart)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "BenchOptions.h"
#include "platform/app/DeviceProfile.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/textures/Texture.h"
#include "support/GameRun.h"

namespace {

struct Figures {
    int frames = 0;
    double p50 = 0, p99 = 0;                       // ms
    double drawsP50 = 0, drawsMax = 0;             // draw calls a frame
    double fillP50 = 0, fillP99 = 0, fillMax = 0;  // screens filled a frame
    double uploads = 0;                            // per frame
    long targets =
        0;  // render targets made from "Start!" (the splash: from its first drawn frame) to the end
    double peakMiB = 0;  // the measuring process's resident high-water mark
};

double peakRssMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) / 1024.0;
    return 0;
}

// The value at quantile q of the samples (nearest rank).
double quantile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * (samples.size() - 1) + 0.5))];
}

// What each part of the frame just drawn fills: every visible child is hidden
// in turn and the frame drawn again (no time passes), the difference being
// its share; parts that fill much are opened in turn.
void breakdown(platform::Runtime& runtime, platform::DisplayObjectContainer& container, int depth,
               double whole, int wholeDraws) {
    for (int i = 0; i < container.numChildren(); ++i) {
        auto* child = container.getChildAt(i);
        if (!child->visible() || child->alpha() <= 0) continue;
        child->setVisible(false);
        runtime.render();
        const double share = whole - runtime.painter()->fill().screens();
        const int draws = wholeDraws - runtime.painter()->drawCalls();
        child->setVisible(true);
        if (share < 0.01 && draws == 0) continue;
        auto& object = *child;
        std::printf("%*s%-40s %-16s %6.3f screens %3d draws\n", depth * 2, "", typeid(object).name(),
                    child->name().c_str(), share, draws);
        if (auto* inner = dynamic_cast<platform::DisplayObjectContainer*>(child); inner && share >= 0.05)
            breakdown(runtime, *inner, depth + 1, whole, wholeDraws);
    }
    runtime.render();
}

class Sampler {
public:
    explicit Sampler(GameRun& run, bool breakdown = false, std::string shot = {})
        : run_(run), breakdown_(breakdown), shot_(std::move(shot)) {}
    void frame(bool play) {
        if (play) run_.playPerfectly();
        const long uploadsBefore = platform::Texture::uploadCount();
        const auto start = std::chrono::steady_clock::now();
        run_.frame(true);
        times_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (const auto* painter = run_.runtime().painter()) {
            draws_.push_back(painter->drawCalls());
            fill_.push_back(painter->fill().screens());
            // The busiest frames so far, by fill or by draws, taken apart.
            if (breakdown_ && (fill_.back() > maxFill_ || draws_.back() > maxDraws_)) {
                maxFill_ = std::max(maxFill_, fill_.back());
                maxDraws_ = std::max(maxDraws_, draws_.back());
                std::printf("frame %zu: %.3f screens, %d draws\n", fill_.size(), fill_.back(),
                            painter->drawCalls());
                auto& runtime = run_.runtime();
                breakdown(runtime, *runtime.stage(), 1, fill_.back(), painter->drawCalls());
                breakdown(runtime, *runtime.overlay(), 1, fill_.back(), painter->drawCalls());
                if (!shot_.empty()) runtime.writeScreenshot(shot_);
            }
        }
        uploads_ += platform::Texture::uploadCount() - uploadsBefore;
    }
    Figures figures() const {
        Figures f;
        f.frames = static_cast<int>(times_.size());
        if (times_.empty()) return f;
        f.p50 = quantile(times_, 0.5);
        f.p99 = quantile(times_, 0.99);
        f.drawsP50 = quantile(draws_, 0.5);
        f.drawsMax = quantile(draws_, 1);
        f.fillP50 = quantile(fill_, 0.5);
        f.fillP99 = quantile(fill_, 0.99);
        f.fillMax = quantile(fill_, 1);
        f.uploads = static_cast<double>(uploads_) / f.frames;
        return f;
    }

private:
    GameRun& run_;
    bool breakdown_ = false;
    std::string shot_;  // where the busiest frame taken apart is written
    double maxFill_ = 0, maxDraws_ = 0;
    std::vector<double> times_, draws_, fill_;
    long uploads_ = 0;
};

// The first step and the length (in steps, eighth notes) of the stretch of
// `seconds` with the most letters in the level's score.
std::pair<int, int> busiestStretch(int level, double seconds) {
    const char* assets = std::getenv("BRISOLEN_ASSETS");
    std::string dir = assets ? assets : "assets";
    std::ifstream in(dir + "/scores/level" + std::to_string(level) + "Score.json");
    auto score = nlohmann::json::parse(in, nullptr, false);
    if (score.is_discarded() || !score.contains("beatActions")) return {0, 0};
    const double tempo = score.value("tempo", 120.0);
    const int span = std::max(1, static_cast<int>(seconds * tempo / 30));
    const auto& steps = score["beatActions"];
    std::vector<int> letters;
    for (const auto& step : steps)
        letters.push_back(step.contains("activeSamples") && !step["activeSamples"].empty());
    int best = 0, bestStart = 0, count = 0;
    for (int i = 0; i < static_cast<int>(letters.size()); ++i) {
        count += letters[i];
        if (i >= span) count -= letters[i - span];
        if (count > best) best = count, bestStart = std::max(0, i - span + 1);
    }
    return {bestStart, span};
}

void printHeader() {
    std::printf("  %-8s %6s %7s %7s %7s %7s %6s %6s %6s %6s %6s %7s %7s %8s\n", "", "frames", "p50 ms",
                "p99 ms", "p50/spl", "p99/spl", "draws", "max", "fill50", "fill99", "max", "uploads",
                "targets", "peak MiB");
}

void print(const char* what, const Figures& f, const Figures& splash) {
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("  %-8s %6d %7.2f %7.2f %7.2f %7.2f %6.0f %6.0f %6.2f %6.2f %6.2f %7.2f %7ld %8.1f\n", what,
                f.frames, f.p50, f.p99, ratio(f.p50, splash.p50), ratio(f.p99, splash.p99), f.drawsP50,
                f.drawsMax, f.fillP50, f.fillP99, f.fillMax, f.uploads, f.targets, f.peakMiB);
}

// One measurement in this process, from a fresh launch: the splash (level 0)
// or a level's busiest stretch. Prints one line of figures.
int measure(const std::string& device, int level, int splashFrames, double stretchSeconds, bool takeApart,
            const std::string& shot) {
    GameRun run(device);
    if (!run.ok()) {
        std::fprintf(stderr, "%s: %s\n", device.c_str(), run.error().c_str());
        return 1;
    }
    Figures figures;
    long targetsBefore = 0;
    if (level == 0) {
        auto splashShown = [&] { return run.currentModel<SplashModel>() && run.sceneView(); };
        if (!run.runUntil(splashShown, 1200)) {
            std::fprintf(stderr, "%s: the splash did not show\n", device.c_str());
            return 1;
        }
        run.run(60);  // past its fade-in
        targetsBefore = platform::RenderTarget::creationCount();
        Sampler sampler(run);
        for (int i = 0; i < splashFrames; ++i) sampler.frame(false);
        figures = sampler.figures();
    } else {
        // The game screen is drawn behind its "Start!" alert, as in the game: what its first
        // frames make is made before play.
        if (!run.openLevel(level, true)) {
            std::fprintf(stderr, "%s level %d: %s\n", device.c_str(), level, run.error().c_str());
            return 1;
        }
        targetsBefore = platform::RenderTarget::creationCount();
        auto [first, span] = busiestStretch(level, stretchSeconds);
        auto model = run.currentModel<GameModel>();
        auto beat = [&] { return model->metronome() ? model->metronome()->beatCount() : -1000; };
        auto playing = [&] { return run.currentModel<GameModel>() == model; };
        // Up to the stretch undrawn, answering as the player would.
        for (int guard = 0; guard < 60 * 600 && beat() < first && playing(); ++guard) {
            run.playPerfectly();
            run.frame(false);
        }
        Sampler sampler(run, takeApart, shot);
        for (int guard = 0; guard < 60 * 60 && beat() < first + span && playing(); ++guard)
            sampler.frame(true);
        figures = sampler.figures();
    }
    figures.targets = platform::RenderTarget::creationCount() - targetsBefore;
    std::printf("figures %d %.4f %.4f %.1f %.1f %.4f %.4f %.4f %.4f %ld %.1f\n", figures.frames, figures.p50,
                figures.p99, figures.drawsP50, figures.drawsMax, figures.fillP50, figures.fillP99,
                figures.fillMax, figures.uploads, figures.targets, peakRssMiB());
    return 0;
}

// Runs one measurement in a child process: every level starts from a launch
// of its own, as a player's would, and no state is carried between them.
bool measureApart(const std::string& device, int level, int splashFrames, double stretchSeconds,
                  Figures& out) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return false;
    std::string command = "'" + self.string() + "' --measure " + device + " " + std::to_string(level) +
                          " --splash-frames " + std::to_string(splashFrames) + " --seconds " +
                          std::to_string(stretchSeconds) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, pipe)) {
        if (std::sscanf(line, "figures %d %lf %lf %lf %lf %lf %lf %lf %lf %ld %lf", &out.frames, &out.p50,
                        &out.p99, &out.drawsP50, &out.drawsMax, &out.fillP50, &out.fillP99, &out.fillMax,
                        &out.uploads, &out.targets, &out.peakMiB) == 11)
            found = true;
    }
    return pclose(pipe) == 0 && found;
}

}  // namespace

int main(int argc, char** argv) {
    int splashFrames = 240;
    double stretchSeconds = 6;
    std::vector<std::string> devices = {"desktop", "tablet-2048x1536-ios"};
    std::vector<int> levels = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string measureDevice;
    int measureLevel = -1;
    bool takeApart = false;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (option == "--seconds")
            stretchSeconds = std::atof(value().c_str());
        else if (option == "--splash-frames")
            splashFrames = std::atoi(value().c_str());
        else if (option == "--devices")
            devices = splitList(value());
        else if (option == "--levels") {
            levels.clear();
            for (const auto& l : splitList(value())) levels.push_back(std::atoi(l.c_str()));
        } else if (option == "--breakdown") {
            takeApart = true;
        } else if (option == "--shot") {
            shot = value();
        } else if (option == "--measure") {
            measureDevice = value();
            measureLevel = std::atoi(value().c_str());
        }
    }
    if (measureLevel >= 0)
        return measure(measureDevice, measureLevel, splashFrames, stretchSeconds, takeApart, shot);

    std::printf("game screen frames: the runtime's whole step, the GPU's work finished inside it\n");
    int failures = 0;
    for (const std::string& device : devices) {
        const auto* profile = platform::DeviceProfile::find(device);
        const bool sized = profile && !profile->isDesktop();
        const int w = sized ? profile->screenWidth : 1024, h = sized ? profile->screenHeight : 768;
        std::printf("\n%s, %d x %d; each level through its busiest %.0f s\n", device.c_str(), w, h,
                    stretchSeconds);
        printHeader();
        Figures splash;
        if (!measureApart(device, 0, splashFrames, stretchSeconds, splash)) {
            std::printf("  splash: the run failed\n");
            ++failures;
            continue;
        }
        print("splash", splash, splash);
        // The targets: fill, frame time against the splash's, draw calls, render targets, memory.
        const int drawLimit = sized ? 24 : 20;
        double worstFillMax = 0, worstFillP50 = 0, worstP99Ratio = 0, worstP99 = 0, worstDraws = 0,
               worstPeak = 0;
        long targets = 0;
        int measured = 0;
        for (int level : levels) {
            Figures figures;
            const std::string name = "level " + std::to_string(level);
            if (!measureApart(device, level, splashFrames, stretchSeconds, figures)) {
                std::printf("  %-10s the run failed\n", name.c_str());
                ++failures;
                continue;
            }
            print(name.c_str(), figures, splash);
            ++measured;
            worstFillMax = std::max(worstFillMax, figures.fillMax);
            worstFillP50 = std::max(worstFillP50, figures.fillP50);
            worstP99 = std::max(worstP99, figures.p99);
            worstP99Ratio = std::max(worstP99Ratio, splash.p99 > 0 ? figures.p99 / splash.p99 : 0.0);
            worstDraws = std::max(worstDraws, figures.drawsMax);
            worstPeak = std::max(worstPeak, figures.peakMiB);
            targets += figures.targets;
        }
        if (measured > 0) {
            auto mark = [](bool met) { return met ? "met" : "NOT met"; };
            std::printf("  busiest frame %.2f screens (at most 4: %s), median %.2f (at most 3: %s)\n",
                        worstFillMax, mark(worstFillMax <= 4), worstFillP50, mark(worstFillP50 <= 3));
            std::printf("  p99 at most the splash's: worst %.2f of it (%s)", worstP99Ratio,
                        mark(worstP99Ratio <= 1));
            if (!sized) std::printf("; worst p99 %.2f ms (aim 8 ms: %s)", worstP99, mark(worstP99 <= 8));
            std::printf(
                "\n  draw calls at most %d: busiest %.0f (%s); render targets made in play %ld (%s)\n",
                drawLimit, worstDraws, mark(worstDraws <= drawLimit), targets, mark(targets == 0));
            std::printf("  peak resident %.1f MiB = %.1f MB\n", worstPeak, worstPeak * 1.048576);
        }
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
