/*
 * Builds the scores/, sounds/ and fonts/ folders from the authored data, as five steps that share
 * nothing but the directories in the context and report failure by throwing. The first step
 * compares the data folder with the content table by file name alone; the later ones open the
 * files and count on that agreement. Level music stays in memory from backing to melody to
 * finished pair, is then encoded, and is finally read back from disk and measured. Faults are
 * mostly gathered into one exception, so that a single run shows them together.
 */
#include "assetgen/SoundSteps.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "assetgen/Arrangement.h"
#include "assetgen/AudioMeasure.h"
#include "assetgen/LevelMusic.h"
#include "assetgen/OggReader.h"
#include "assetgen/OggWriter.h"
#include "assetgen/ScoreValidator.h"
#include "assetgen/StandaloneSound.h"
#include "assets/QuorvaleContent.h"
#include "platform/assets/DocumentLimits.h"
#include "platform/assets/FileReader.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// The loops below take levels to be numbered from 1 to this count without gaps, and keep level n
// at index n - 1.
const int kLevelCount = QuorvaleContent::levelCount();

std::string levelName(int level, const char* what) {
    return QuorvaleContent::levelAsset(level, what);
}

bool isContentSound(const std::string& name) {
    // One side of the comparison is a std::string, so the names are compared as text, not as
    // pointers.
    return std::find(QuorvaleContent::SOUNDS.begin(), QuorvaleContent::SOUNDS.end(), name) !=
           QuorvaleContent::SOUNDS.end();
}

// The JSON files of a data folder, by name without the extension.
std::vector<std::string> jsonStems(const fs::path& dir) {
    std::vector<std::string> stems;
    // A missing folder counts as an empty one; contentFaults then reports what it should have
    // held, item by item.
    if (!fs::is_directory(dir)) return stems;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".json") stems.push_back(entry.path().stem().string());
    // Directory iteration has no defined order; sorting keeps the list of faults the same from run
    // to run.
    std::sort(stems.begin(), stems.end());
    return stems;
}

// A rendered sound that is silent or clipped is a fault in its data, not something to ship.
void checkLevels(const std::string& name, const std::vector<float>& samples) {
    double peak = AudioMeasure::peak(samples);
    // Full scale is 1.0, so 0.01 lies 40 dB below it.
    if (peak < 0.01) throw std::runtime_error(name + " rendered silent");
    if (peak > 0.99) throw std::runtime_error(name + " clips (peak " + std::to_string(peak) + ")");
}

void writeSound(const GenerationContext& context, const std::string& name,
                const std::vector<float>& samples) {
    // Checked before writing, so a rejected sound never reaches the output folder.
    checkLevels(name, samples);
    OggWriter::write(context.outDir / "sounds" / (name + ".ogg"), samples);
}

}  // namespace

nlohmann::json readJsonFile(const fs::path& path) {
    // Scores and arrangements are bounded like every document the game reads.
    std::string text, error;
    // Either stage leaves its reason in the same string; the path goes in front because many files
    // pass through here.
    if (!platform::FileReader::read(path, text, error))
        throw std::runtime_error("cannot read " + path.string() + ": " + error);
    auto parsed = platform::DocumentLimits::parseJson(text, error);
    if (!parsed) throw std::runtime_error(path.string() + " is not valid JSON: " + error);
    return std::move(*parsed);
}

// Returns the faults instead of throwing, and looks only at file names: a file with broken content
// passes here and fails when it is read.
std::vector<std::string> contentFaults(const fs::path& dataDir) {
    std::vector<std::string> faults;
    // regex_match must match the whole stem, so "level3" counts as a level backing while
    // "level3Score" does not.
    static const std::regex levelNumber("level([0-9]+)");
    static const std::regex scoreName("level([0-9]+)Score");
    auto isLevel = [](const std::string& number) {
        // The length test comes first and limits the number to 999, so std::stoi cannot overflow
        // on a long run of digits.
        return number.size() < 4 && QuorvaleContent::level(std::stoi(number)) != nullptr;
    };
    for (const auto& level : QuorvaleContent::LEVELS) {
        for (const fs::path& file : {dataDir / "levels" / (levelName(level.number, "Score") + ".json"),
                                     dataDir / "arrangements" / (levelName(level.number, "") + ".json")}) {
            if (!fs::is_regular_file(file))
                faults.push_back("level " + std::to_string(level.number) + " has no " +
                                 file.parent_path().filename().string() + "/" + file.filename().string());
        }
    }
    // The match points into the stem it was made from, so match[1] is read only while that stem is
    // still alive.
    std::smatch match;
    for (const std::string& stem : jsonStems(dataDir / "levels")) {
        if (!std::regex_match(stem, match, scoreName) || !isLevel(match[1]))
            faults.push_back("levels/" + stem + ".json is the score of no level of the content table");
    }
    // Collects the stems that are not level backings, across both folders. Backings never enter
    // it, so the SOUNDS list must hold no level track: the last loop would report it as made by
    // nothing.
    std::set<std::string> made;
    for (const char* folder : {"arrangements", "effects"}) {
        for (const std::string& stem : jsonStems(dataDir / folder)) {
            const bool levelBacking = std::regex_match(stem, match, levelNumber);
            if (levelBacking ? !isLevel(match[1]) : !isContentSound(stem))
                faults.push_back(std::string(folder) + "/" + stem +
                                 ".json makes a sound the content table does not list");
            // insert reports false when the stem is already there, which happens when the second
            // folder repeats a name from the first.
            if (!levelBacking && !made.insert(stem).second)
                faults.push_back("the sound \"" + stem +
                                 "\" is made twice, in arrangements/ and in effects/");
        }
    }
    for (const char* sound : QuorvaleContent::SOUNDS) {
        if (!made.count(sound))
            faults.push_back("no data makes the sound \"" + std::string(sound) +
                             "\" (arrangements/ or effects/)");
    }
    return faults;
}

void checkContent(const GenerationContext& context) {
    std::ostringstream problems;
    for (const std::string& fault : contentFaults(context.dataDir)) problems << "\n  " << fault;
    if (!problems.str().empty())
        throw std::runtime_error("the data folder and the content table disagree:" + problems.str());
}

// Works in two passes: every score is validated before the first is copied, so one faulty score
// leaves the copies in the output folder as they were.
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
        // Without overwrite_existing, copy_file fails when the target exists, and a second build
        // into the same folder would stop here.
        fs::copy_file(context.dataDir / "levels" / file, context.outDir / "scores" / file,
                      fs::copy_options::overwrite_existing);
    }
}

// Works in batches, each needing the results of the one before: backings, melodies, pairs,
// encoding, checking. The jobs refer to locals of this function and to earlier results, so
// runInParallel must not return before its jobs are done.
void renderLevelTracks(const GenerationContext& context) {
    fs::create_directories(context.outDir / "sounds");
    struct Level {
        std::shared_ptr<nlohmann::json> score;
        std::shared_ptr<Arrangement> backing;
        std::vector<float> melodyTrack, backingTrack;
    };
    // Sized once and never grown, because the jobs hold references to its elements.
    std::vector<Level> levels(kLevelCount);
    std::vector<std::pair<std::string, std::function<void()>>> jobs;
    // Longest levels first, so that the last threads to finish are not left with the long ones.
    for (int level = kLevelCount; level >= 1; --level) {
        Level& l = levels[static_cast<std::size_t>(level - 1)];
        l.score = std::make_shared<nlohmann::json>(
            readJsonFile(context.dataDir / "levels" / (levelName(level, "Score") + ".json")));
        fs::path arrangementPath = context.dataDir / "arrangements" / (levelName(level, "") + ".json");
        l.backing = std::make_shared<Arrangement>();
        // The parser is given only the JSON, so the path is added here to tell which arrangement
        // was refused.
        try {
            *l.backing = Arrangement::parse(readJsonFile(arrangementPath));
        } catch (const std::exception& e) {
            throw std::runtime_error(arrangementPath.string() + ": " + e.what());
        }
        const int tempo = l.score->at("tempo").get<int>();
        const int steps = static_cast<int>(l.score->at("beatActions").size());
        // Melody and backing play together, so they need the same grid. With a score of 64 steps
        // and a backing of 60, both at 120 bpm, the build stops here instead of letting one track
        // end early.
        if (l.backing->tempo != tempo || l.backing->steps != steps) {
            throw std::runtime_error(arrangementPath.string() + " is at " + std::to_string(l.backing->tempo) +
                                     " bpm over " + std::to_string(l.backing->steps) +
                                     " steps, but its score is at " + std::to_string(tempo) + " bpm over " +
                                     std::to_string(steps));
        }
        // Capturing l by reference refers to the vector's element, not to the loop's variable, so
        // it stays valid after this pass.
        jobs.emplace_back(levelName(level, "Backing"),
                          [&l] { l.backingTrack = LevelMusic::renderBacking(*l.backing); });
    }
    runInParallel(std::move(jobs));
    // A moved-from vector is valid but its content is unspecified; clearing makes it empty for the
    // next batch.
    jobs.clear();
    // The melody is played over its backing.
    for (int level = kLevelCount; level >= 1; --level) {
        Level& l = levels[static_cast<std::size_t>(level - 1)];
        jobs.emplace_back(levelName(level, "Melody"),
                          [&l] { l.melodyTrack = LevelMusic::renderMelody(*l.score, l.backingTrack); });
    }
    runInParallel(std::move(jobs));
    jobs.clear();

    // The pair is set and checked together: after a correct answer both play at full volume.
    for (int level = kLevelCount; level >= 1; --level) {
        Level& l = levels[static_cast<std::size_t>(level - 1)];
        jobs.emplace_back(levelName(level, ""),
                          [&l] { LevelMusic::finishPair(l.melodyTrack, l.backingTrack); });
    }
    runInParallel(std::move(jobs));
    jobs.clear();
    for (int level = kLevelCount; level >= 1; --level) {
        Level& l = levels[static_cast<std::size_t>(level - 1)];
        // Once the pair is finished its tracks no longer depend on each other, so each is encoded
        // in a job of its own.
        for (auto [what, track] :
             {std::pair{"Melody", &l.melodyTrack}, std::pair{"Backing", &l.backingTrack}}) {
            jobs.emplace_back(levelName(level, what), [&context, level, what, track] {
                writeSound(context, levelName(level, what), *track);
                // Swapping with an empty vector gives the memory back at once, where clear() would
                // keep the capacity. Until this batch every level's tracks are held together.
                std::vector<float>().swap(*track);
            });
        }
    }
    runInParallel(std::move(jobs));
    jobs.clear();
    // What ships is what the encoder made of it.
    std::vector<ShippedLevel> shipped(kLevelCount);
    // Each job assigns only its own element of a vector that is already full size, so no lock is
    // needed.
    for (int level = kLevelCount; level >= 1; --level) {
        jobs.emplace_back(levelName(level, ""), [&context, &shipped, level] {
            shipped[static_cast<std::size_t>(level - 1)] = checkShippedLevel(context, level);
        });
    }
    runInParallel(std::move(jobs));

    // Gathered after the jobs and by rising level, so the report does not depend on which thread
    // finished first.
    std::ostringstream problems;
    std::vector<double> loudness;
    for (int level = 1; level <= kLevelCount; ++level) {
        const ShippedLevel& l = shipped[static_cast<std::size_t>(level - 1)];
        for (const std::string& fault : l.faults) problems << "\n  level " << level << ": " << fault;
        loudness.push_back(l.loudness);
    }
    // The spread compares levels with each other, so it can only be judged once all of them are
    // measured.
    for (const std::string& fault : LevelMusic::checkLoudnessSpread(loudness)) problems << "\n  " << fault;
    if (!problems.str().empty()) throw std::runtime_error("the level music has faults:" + problems.str());
}

// Renders every arrangement and effect that is not a level backing, then measures the loops as
// encoded.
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
            // The output is named after the stem alone, so equal stems in the two folders would
            // have two jobs writing one file; checkContent refuses that beforehand.
            writeSound(context, source.stem().string(), StandaloneSound::render(arrangement));
        });
    }
    runInParallel(std::move(jobs));
    std::ostringstream problems;
    for (const auto& [name, depth] : measureLoopSeams(context)) {
        // Depths are negative, so deeper means smaller: -7.25 is below -6 and is reported as
        // "falls 7.25 dB", the text being cut to four characters.
        if (depth < StandaloneSound::kDeepestSeam) {
            problems << "\n  " << name << " falls " << std::to_string(-depth).substr(0, 4)
                     << " dB below the music around it at its seam, more than "
                     << -StandaloneSound::kDeepestSeam;
        }
    }
    if (!problems.str().empty()) throw std::runtime_error("the menu loops have faults:" + problems.str());
    for (const char* name : QuorvaleContent::SOUNDS) {
        if (!fs::exists(context.outDir / "sounds" / (std::string(name) + ".ogg"))) {
            throw std::runtime_error("no data made the catalogue sound \"" + std::string(name) + "\"");
        }
    }
}

// Reads both the data and the encoded tracks from disk, so it needs nothing from the render but
// its files.
ShippedLevel checkShippedLevel(const GenerationContext& context, int level) {
    const nlohmann::json score =
        readJsonFile(context.dataDir / "levels" / (levelName(level, "Score") + ".json"));
    const Arrangement backing =
        Arrangement::parse(readJsonFile(context.dataDir / "arrangements" / (levelName(level, "") + ".json")));
    const fs::path sounds = context.outDir / "sounds";
    const std::vector<float> melodyTrack =
        OggReader::read(sounds / (levelName(level, "Melody") + ".ogg")).samples;
    const std::vector<float> backingTrack =
        OggReader::read(sounds / (levelName(level, "Backing") + ".ogg")).samples;
    ShippedLevel out;
    // The pair's loudness comes back through the pointer, beside the returned faults.
    out.faults = LevelMusic::checkPair(melodyTrack, backingTrack, &out.loudness);
    out.figures = LevelMusic::measure(score, backing, melodyTrack, backingTrack);
    for (std::string& fault : LevelMusic::checkFigures(out.figures)) out.faults.push_back(std::move(fault));
    return out;
}

std::vector<std::pair<std::string, double>> measureLoopSeams(const GenerationContext& context) {
    std::vector<std::pair<std::string, double>> out;
    const fs::path dir = context.dataDir / "arrangements";
    if (!fs::is_directory(dir)) return out;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        // The loop flag is the only filter, and the sound is looked up under the arrangement's own
        // name, so it must already be written.
        if (!Arrangement::parse(readJsonFile(entry.path())).loop) continue;
        const std::string name = entry.path().stem().string();
        out.emplace_back(name, StandaloneSound::seamDepthDb(
                                   OggReader::read(context.outDir / "sounds" / (name + ".ogg")).samples));
    }
    std::sort(out.begin(), out.end());
    return out;
}

void copyFont(const GenerationContext& context) {
    fs::create_directories(context.outDir / "fonts");
    fs::path font = BRISOLEN_FONT_FILE;
    if (!fs::exists(font)) throw std::runtime_error("the font " + font.string() + " is missing");
    // The copy has a fixed name, whatever the source file is called.
    fs::copy_file(font, context.outDir / "fonts" / "DejaVuSans.ttf", fs::copy_options::overwrite_existing);
}

// Content comes first because the rest rely on matching names, and scores are validated before the
// music is rendered from them.
std::vector<GenerationStep> scoreAndSoundSteps() {
    return {
        {"content", checkContent},
        {"scores", validateAndCopyScores},
        {"level music", renderLevelTracks},
        {"effects and menu music", renderEffectsAndMenuMusic},
        {"font", copyFont},
    };
}

}  // namespace assetgen
