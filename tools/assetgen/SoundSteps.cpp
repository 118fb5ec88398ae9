#include "assetgen/SoundSteps.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "assetgen/Arrangement.h"
#include "assetgen/AudioMeasure.h"
#include "assetgen/LevelMusic.h"
#include "assetgen/OggWriter.h"
#include "assetgen/ScoreValidator.h"
#include "assetgen/StandaloneSound.h"
#include "platform/assets/DocumentLimits.h"
#include "platform/assets/FileReader.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// The sound catalogue's effects and menu music; the per-level tracks come on top of these.
const std::vector<std::string> kCatalogueSounds{"clackDrop", "suctionCup", "trill",         "incorrect",
                                                "splash1",   "splash2",    "levelSelector1"};

std::string levelName(int level, const char* what) {
    return "level" + std::to_string(level) + what;
}

// A rendered sound that is silent or clipped is a fault in its data, not something to ship.
void checkLevels(const std::string& name, const std::vector<float>& samples) {
    double peak = AudioMeasure::peak(samples);
    if (peak < 0.01) throw std::runtime_error(name + " rendered silent");
    if (peak > 0.99) throw std::runtime_error(name + " clips (peak " + std::to_string(peak) + ")");
}

void writeSound(const GenerationContext& context, const std::string& name,
                const std::vector<float>& samples) {
    checkLevels(name, samples);
    OggWriter::write(context.outDir / "sounds" / (name + ".ogg"), samples);
}

}  // namespace

nlohmann::json readJsonFile(const fs::path& path) {
    // Scores and arrangements are bounded like every document the game reads.
    std::string text, error;
    if (!platform::FileReader::read(path, text, error))
        throw std::runtime_error("cannot read " + path.string() + ": " + error);
    auto parsed = platform::DocumentLimits::parseJson(text, error);
    if (!parsed) throw std::runtime_error(path.string() + " is not valid JSON: " + error);
    return std::move(*parsed);
}

void validateAndCopyScores(const GenerationContext& context) {
    fs::create_directories(context.outDir / "scores");
    std::ostringstream problems;
    for (int level = 1; level <= kLevelCount; ++level) {
        fs::path source = context.dataDir / "levels" / (levelName(level, "Score") + ".json");
        nlohmann::json score = readJsonFile(source);
        for (const std::string& problem : ScoreValidator::validate(score, level)) {
            problems << "\n  " << source.filename().string() << ": " << problem;
        }
    }
    if (!problems.str().empty()) throw std::runtime_error("the scores have faults:" + problems.str());
    for (int level = 1; level <= kLevelCount; ++level) {
        std::string file = levelName(level, "Score") + ".json";
        fs::copy_file(context.dataDir / "levels" / file, context.outDir / "scores" / file,
                      fs::copy_options::overwrite_existing);
    }
}

void renderLevelTracks(const GenerationContext& context) {
    fs::create_directories(context.outDir / "sounds");
    std::vector<std::pair<std::string, std::function<void()>>> jobs;
    // Longest levels first, so that the last threads to finish are not left with the long ones.
    for (int level = kLevelCount; level >= 1; --level) {
        auto score = std::make_shared<nlohmann::json>(
            readJsonFile(context.dataDir / "levels" / (levelName(level, "Score") + ".json")));
        fs::path arrangementPath = context.dataDir / "arrangements" / (levelName(level, "") + ".json");
        auto backing = std::make_shared<Arrangement>();
        try {
            *backing = Arrangement::parse(readJsonFile(arrangementPath));
        } catch (const std::exception& e) {
            throw std::runtime_error(arrangementPath.string() + ": " + e.what());
        }
        const int tempo = score->at("tempo").get<int>();
        const int steps = static_cast<int>(score->at("beatActions").size());
        if (backing->tempo != tempo || backing->steps != steps) {
            throw std::runtime_error(arrangementPath.string() + " is at " + std::to_string(backing->tempo) +
                                     " bpm over " + std::to_string(backing->steps) +
                                     " steps, but its score is at " + std::to_string(tempo) + " bpm over " +
                                     std::to_string(steps));
        }
        jobs.emplace_back(levelName(level, "Backing"), [&context, level, backing] {
            writeSound(context, levelName(level, "Backing"), LevelMusic::renderBacking(*backing));
        });
        jobs.emplace_back(levelName(level, "Melody"), [&context, level, score] {
            writeSound(context, levelName(level, "Melody"), LevelMusic::renderMelody(*score));
        });
    }
    runInParallel(std::move(jobs));
}

void renderEffectsAndMenuMusic(const GenerationContext& context) {
    fs::create_directories(context.outDir / "sounds");
    static const std::regex backingName("level[0-9]+");
    std::vector<fs::path> sources;
    for (const char* folder : {"arrangements", "effects"}) {
        fs::path dir = context.dataDir / folder;
        if (!fs::is_directory(dir)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            if (std::regex_match(entry.path().stem().string(), backingName)) continue;
            sources.push_back(entry.path());
        }
    }
    std::sort(sources.begin(), sources.end());
    std::vector<std::pair<std::string, std::function<void()>>> jobs;
    for (const fs::path& source : sources) {
        jobs.emplace_back(source.filename().string(), [&context, source] {
            Arrangement arrangement = Arrangement::parse(readJsonFile(source));
            writeSound(context, source.stem().string(), StandaloneSound::render(arrangement));
        });
    }
    runInParallel(std::move(jobs));
    for (const std::string& name : kCatalogueSounds) {
        if (!fs::exists(context.outDir / "sounds" / (name + ".ogg"))) {
            throw std::runtime_error("no data made the catalogue sound \"" + name + "\"");
        }
    }
}

void copyFont(const GenerationContext& context) {
    fs::create_directories(context.outDir / "fonts");
    fs::path font = BRISOLEN_FONT_FILE;
    if (!fs::exists(font)) throw std::runtime_error("the font " + font.string() + " is missing");
    fs::copy_file(font, context.outDir / "fonts" / "DejaVuSans.ttf", fs::copy_options::overwrite_existing);
}

std::vector<GenerationStep> scoreAndSoundSteps() {
    return {
        {"scores", validateAndCopyScores},
        {"level music", renderLevelTracks},
        {"effects and menu music", renderEffectsAndMenuMusic},
        {"font", copyFont},
    };
}

}  // namespace assetgen
