/*
 * Steps a ScoreParser through a score tick by tick and checks the events it sends, then tests the
 * parsing of action strings on its own. Reading starts at tick -10, one step per tick, and each
 * step becomes a note that goes out with an event. A step with a non-empty action is announced by
 * an "action" event first, so a listener can change the note type mode before that step gets its
 * type. ScoreNoteActionParser turns the action text into keys and values for such a listener.
 */
#include <gtest/gtest.h>

#include "game/model/ModelTestSupport.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/scoreParser/ScoreNoteActionParser.h"
#include "game/model/scoreParser/ScoreParser.h"
#include "game/model/scoreParser/ScoreParserEvent.h"
#include "game/model/vo/ScoreParserVO.h"

namespace {

using modeltest::step;
using nlohmann::json;

// Owns a parser and logs what it sends under the update event. The kind of each message is in the
// payload's type field, not in the event name.
struct Stepper {
    modeltest::Recorder<ScoreParserVO> log;
    std::shared_ptr<ScoreParser> parser;
    explicit Stepper(const json& steps) : parser(std::make_shared<ScoreParser>(steps)) {
        log.listen(*parser, ScoreParserEvent::UPDATE);
    }
    // Reads ticks from -10 on, up to and including `last`; returns the tick of "scoreComplete".
    int run(int last) {
        // Stands for "never completed", being larger than any tick the tests run to.
        int completed = 1000;
        for (int tick = -10; tick <= last; ++tick) {
            // Remembering the log size lets the inner loop look at just the payloads of this tick,
            // which ties the completion to its tick.
            std::size_t before = log.payloads.size();
            parser->advanceBeat(MetronomeVO(tick, 120));
            for (std::size_t i = before; i < log.payloads.size(); ++i) {
                if (log.payloads[i]->type == ScoreParserEvent::SCORE_COMPLETE)
                    completed = std::min(completed, tick);
            }
        }
        return completed;
    }
    int count(const std::string& type) const {
        int n = 0;
        for (auto& p : log.payloads) n += p->type == type;
        return n;
    }
};

TEST(ScoreParser, SpellsItsEventTypeAsTheGameModelListensForIt) {
    // Event names are matched as text, so this literal has to equal the one used by listeners.
    // Changing the spelling on one side alone would leave them hearing nothing.
    EXPECT_STREQ(ScoreParserEvent::UPDATE, "udpate");
}

TEST(ScoreParser, CompletesOnTheTwelfthTickAfterTheLastStep) {
    // With n steps the last one is read on tick n - 11, and twelve ticks later is n + 1: 11 steps
    // end on tick 0 and complete on tick 12. The empty score follows the same formula and
    // completes on tick 1.
    struct Case {
        int steps;
        int completesOn;
        int scoreBegins;
    };
    // Step i is read on tick i - 10; only a score of more than ten steps reads one on tick 0.
    for (Case c : std::vector<Case>{{0, 1, 0}, {1, 2, 0}, {10, 11, 0}, {11, 12, 1}, {120, 121, 1}}) {
        SCOPED_TRACE(c.steps);
        // A vector always converts to a JSON array, so zero steps give an empty array and not a
        // null value.
        Stepper s(json(std::vector<json>(static_cast<std::size_t>(c.steps), step({1}))));
        // Running far past the end shows that completion is sent once and not repeated on later
        // ticks.
        EXPECT_EQ(s.run(200), c.completesOn);
        EXPECT_EQ(s.count(ScoreParserEvent::SCORE_COMPLETE), 1);
        EXPECT_EQ(s.count(ScoreParserEvent::SCORE_BEGIN), c.scoreBegins);
        // The step read on tick 0 goes out as "scoreBegin" in place of "newNote", so a score that
        // reaches it has one "newNote" fewer: 10 for 11 steps.
        EXPECT_EQ(s.count(ScoreParserEvent::NEW_NOTE), c.steps - c.scoreBegins);
    }
}

TEST(ScoreParser, BuildsOneNotePerStepInOrder) {
    Stepper s(json::array({step({3, 16}, "EYE:2"), step(), json::object(), step({0})}));
    s.run(-7);
    // Ticks -10 to -7 read the four steps. The fifth payload is the "action" of the first step,
    // which is filtered out below.
    ASSERT_EQ(s.log.payloads.size(), 5u);
    std::vector<ScoreNoteVOPtr> notes;
    for (auto& p : s.log.payloads) {
        if (p->type == ScoreParserEvent::NEW_NOTE) notes.push_back(p->scoreNoteVO);
    }
    ASSERT_EQ(notes.size(), 4u);
    // targetBeat is the index of the step, counted from 0, and not the tick on which it was read.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(notes[static_cast<std::size_t>(i)]->targetBeat, i);
    EXPECT_TRUE(notes[0]->isNote);
    EXPECT_EQ(notes[0]->lastSampleIndex(), 16);
    EXPECT_EQ(notes[0]->action, "EYE:2");
    EXPECT_FALSE(notes[1]->isNote);
    EXPECT_FALSE(notes[1]->action.has_value());
    EXPECT_FALSE(notes[2]->isNote);  // a step without keys keeps the defaults
    EXPECT_EQ(notes[1]->noteType, NoteType::NONE);
    EXPECT_EQ(notes[3]->noteType, NoteType::GROW);  // the seed of mode 0 is still falling
    EXPECT_EQ(notes[0]->noteType, NoteType::SEED);
}

TEST(ScoreParser, ActionGoesOutBeforeTheStepIsTyped) {
    auto parser =
        std::make_shared<ScoreParser>(json::array({step({5}, "NOTE_TYPE_COLLECTION:2"), step({5}, "")}));
    std::vector<std::string> seen;
    parser->addEventListener(ScoreParserEvent::UPDATE, [&](platform::Event& e) {
        auto vo = e.dataAs<ScoreParserVO>();
        // The type is copied into text at the time of the event. That is what shows it still empty
        // during "action" and filled in by "newNote".
        seen.push_back(vo->type + ":" + vo->scoreNoteVO->noteType);
        if (vo->type == ScoreParserEvent::ACTION) {
            // What the game model does for a NOTE_TYPE_COLLECTION item.
            parser->noteTypeEvaluator().setMode(ScoreNoteActionParser::getIntValueFromAction(
                *vo->scoreNoteVO->action, "NOTE_TYPE_COLLECTION"));
        }
    });
    parser->advanceBeat(MetronomeVO(-10, 120));
    parser->advanceBeat(MetronomeVO(-9, 120));
    // An empty action string sends no "action" payload.
    EXPECT_EQ(seen, (std::vector<std::string>{"action:", "newNote:seed", "newNote:grow"}));
    // The types alone do not prove the switch, as mode 0 would also start with seed and grow, so
    // the mode is checked directly.
    EXPECT_EQ(parser->noteTypeEvaluator().mode(), 2);
}

TEST(ScoreParser, ListenerMayReleaseTheStepperMidTick) {
    auto parser = std::make_shared<ScoreParser>(json::array({step({5}, "EYE:1")}));
    int heard = 0;
    parser->addEventListener(ScoreParserEvent::UPDATE, [&](platform::Event&) {
        // What the game model's close does: its subscriptions go, then the stepper.
        ++heard;
        // Has to come before the reset, which leaves parser null. It also silences the "newNote"
        // that would follow the action in the same tick, hence the count of 1.
        parser->removeEventListeners();
        parser.reset();
    });
    // The listener gives up the last outside owner while this call is still running, so
    // advanceBeat has to keep the object alive until it returns.
    parser->advanceBeat(MetronomeVO(-10, 120));
    EXPECT_EQ(heard, 1);
}

TEST(ScoreNoteActionParser, SplitsItemsWithoutTrimming) {
    struct Case {
        const char* action;
        std::vector<std::string> keys;
    };
    // Items are split at commas and a key ends at the first colon. Empty items are kept, including
    // the one after a trailing comma, and a space after a comma becomes part of the key.
    for (const Case& c : std::vector<Case>{
             {"TUTORIAL:1", {"TUTORIAL"}},
             {"NOTE_TYPE_COLLECTION:4,TORUS:7", {"NOTE_TYPE_COLLECTION", "TORUS"}},
             {"TORUS:6,TORUS:9", {"TORUS", "TORUS"}},
             {"EYE:1,,COLOR:2,", {"EYE", "", "COLOR", ""}},
             {"EYE:1, TORUS:2", {"EYE", " TORUS"}},
             {"EYE", {"EYE"}},
             {"EYE:1:2", {"EYE"}},
         }) {
        EXPECT_EQ(ScoreNoteActionParser::getActions(c.action), c.keys) << c.action;
    }
}

TEST(ScoreNoteActionParser, ValueOfTheFirstItemWithTheKey) {
    struct Case {
        const char* action;
        const char* key;
        // Empty optional means that no item has the key, while an empty string means the key is
        // there without a value. The integer is 0 in both cases.
        std::optional<std::string> text;
        int value;
    };
    // The text runs from the first colon to the next colon or comma. As an integer it must be a
    // decimal number throughout, with a leading space allowed: "3abc" gives 0. Fractions are cut
    // towards zero, so -2.9 gives -2, and 1e30 gives 0 because it does not fit an int. Keys are
    // case-sensitive, and the first match wins.
    for (const Case& c : std::vector<Case>{
             {"TORUS:6,TORUS:9", "TORUS", "6", 6},
             {"NOTE_TYPE_COLLECTION:4,TORUS:7", "TORUS", "7", 7},
             {"EYE:1, TORUS:2", "TORUS", std::nullopt, 0},
             {"TORUS: 2", "TORUS", " 2", 2},
             {"TORUS", "TORUS", "", 0},
             {"TORUS:abc", "TORUS", "abc", 0},
             {"TORUS:3abc", "TORUS", "3abc", 0},
             {"TORUS:2.9", "TORUS", "2.9", 2},
             {"TORUS:-2.9", "TORUS", "-2.9", -2},
             {"TORUS:1e30", "TORUS", "1e30", 0},
             {"TORUS:1e1", "TORUS", "1e1", 10},
             // Decimal only: no hexadecimal, infinities or NaN.
             {"TORUS:0x10", "TORUS", "0x10", 0},
             {"TORUS:inf", "TORUS", "inf", 0},
             {"TORUS:nan", "TORUS", "nan", 0},
             {"TORUS:.", "TORUS", ".", 0},
             {"EYE:1:2", "EYE", "1", 1},
             {"torus:4", "TORUS", std::nullopt, 0},
         }) {
        SCOPED_TRACE(std::string(c.action) + " / " + c.key);
        EXPECT_EQ(ScoreNoteActionParser::getValueFromAction(c.action, c.key), c.text);
        EXPECT_EQ(ScoreNoteActionParser::getIntValueFromAction(c.action, c.key), c.value);
    }
}

}  // namespace
