// The score loader and stepper: any score file is refused with a reason, or
// loads, has every action read and is stepped through to its end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "game/model/levelData/LevelData.h"
#include "game/model/scoreParser/ScoreNoteActionParser.h"
#include "game/model/scoreParser/ScoreNoteActionType.h"
#include "game/model/scoreParser/ScoreParser.h"
#include "game/model/scoreParser/ScoreParserEvent.h"
#include "game/model/vo/MetronomeVO.h"
#include "game/model/vo/ScoreParserVO.h"
#include "platform/assets/DocumentLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (silenceLogs(), true);
    (void)quiet;
    std::string error;
    auto parsed = platform::DocumentLimits::parseJson(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!parsed) return 0;
    LevelDataLoadResult loaded = LevelData::load(1, *parsed);
    if (!loaded.ok()) return 0;
    const nlohmann::json& steps = loaded.levelData->musicalScore();
    for (const nlohmann::json& step : steps) {
        auto action = step.find("action");
        if (action == step.end() || !action->is_string()) continue;
        const std::string& text = action->get_ref<const std::string&>();
        // As the game model reads it: once, item by item.
        if (ScoreNoteActionParser::getActionItems(text).size() !=
            ScoreNoteActionParser::getActions(text).size())
            std::abort();
    }
    auto parser = std::make_shared<ScoreParser>(steps);
    ScoreParser* raw = parser.get();
    parser->addEventListener(ScoreParserEvent::UPDATE, [raw](platform::Event& e) {
        auto vo = e.dataAs<ScoreParserVO>();
        // What the game model does with a collection switch, so every mode gets chosen from.
        if (vo && vo->type == ScoreParserEvent::ACTION && vo->scoreNoteVO && vo->scoreNoteVO->action)
            raw->noteTypeEvaluator().setMode(ScoreNoteActionParser::getIntValueFromAction(
                *vo->scoreNoteVO->action, ScoreNoteActionType::NOTE_TYPE_COLLECTION));
    });
    const int beats = static_cast<int>(steps.size()) + ScoreParser::POST_ROLL_THRESH;
    for (int beat = -10; beat < beats; ++beat) {
        parser->advanceBeat(MetronomeVO(beat, loaded.levelData->bpm()));
        int mode = parser->noteTypeEvaluator().mode();
        if (mode < 0) std::abort();
    }
    if (parser->stepsRemaining() != 0) std::abort();
    return 0;
}
