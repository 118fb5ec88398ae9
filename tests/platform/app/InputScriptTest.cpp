/*
 * Parses small scripts and compares the complete list of actions, and the errors where lines are
 * bad. A line turns into one action, or into two for a key without "down" or "up", and the list is
 * sorted by frame. A bad line adds an error with its number and no action, and parsing goes on
 * with the next line. The take() test then uses up a parsed script frame by frame, which changes
 * the script as it goes.
 */
#include <gtest/gtest.h>

#include "platform/app/InputScript.h"

using platform::InputAction;
using platform::InputScript;
using Kind = InputAction::Kind;

namespace {
// The defaults let lifecycle and quit actions be written with just a frame and a kind.
InputAction act(long frame, Kind kind, platform::KeyInfo key = {}, double x = 0, double y = 0) {
    return {frame, kind, key, x, y};
}
InputAction touch(long frame, Kind kind, double x, double y) {
    return act(frame, kind, {}, x, y);
}
}  // namespace

TEST(InputScript, ReadsEveryActionInFrameOrder) {
    // The lines are out of order: frame 5 is written after frame 12 and must still come first.
    // Actions of the same frame keep the order of their lines, as the two presses at frame 10
    // show. Blank lines, comments, leading spaces and a carriage return before the line end are
    // all accepted.
    const char* text =
        "# warm-up\n"
        "\n"
        "10 key a            # press: down now, up next frame\n"
        "10 key SPACE down\n"
        "12 key SPACE up\n"
        "  5 touch 12.5 -3 began\n"
        "6 touch 20 30 moved\r\n"
        "7 touch 20 30 ended\n"
        "8 deactivate\n"
        "9 activate\n"
        "20 quit\n";
    std::vector<std::string> errors;
    InputScript script = InputScript::parse(text, &errors);
    // The message after << is evaluated only if the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // A letter has its capital's key code but its own character: "10 key a" gives {65, 'a'} down
    // at 10 and up at 11.
    const std::vector<InputAction> expected = {
        touch(5, Kind::TouchBegan, 12.5, -3),
        touch(6, Kind::TouchMoved, 20, 30),
        touch(7, Kind::TouchEnded, 20, 30),
        act(8, Kind::Deactivate),
        act(9, Kind::Activate),
        act(10, Kind::KeyDown, {65, 'a'}),
        act(10, Kind::KeyDown, {32, ' '}),
        act(11, Kind::KeyUp, {65, 'a'}),
        act(12, Kind::KeyUp, {32, ' '}),
        act(20, Kind::Quit),
    };
    EXPECT_EQ(script.actions(), expected);
}

TEST(InputScript, SkipsBadLinesWithTheirNumbers) {
    const char* text =
        "1 key a\n"
        "x key a\n"
        "-1 key a\n"
        "2 key F13\n"
        "3 key a sideways\n"
        "4 touch 1 began\n"
        "5 touch one 2 began\n"
        "6 touch 1 2 tapped\n"
        "7 jump\n"
        "8 quit now\n"
        "9\n"
        "10 key b up\n";
    std::vector<std::string> errors;
    InputScript script = InputScript::parse(text, &errors);
    ASSERT_EQ(errors.size(), 10u);
    EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[9].rfind("line 11: ", 0), 0u) << errors[9];
    // Only the good lines are left; a bad "press" leaves no key half pressed.
    const std::vector<InputAction> expected = {
        act(1, Kind::KeyDown, {65, 'a'}),
        act(2, Kind::KeyUp, {65, 'a'}),
        act(10, Kind::KeyUp, {66, 'b'}),
    };
    EXPECT_EQ(script.actions(), expected);
}

// A press near the top of long would overflow when its release is scheduled;
// frames past the bound are refused with the line's number.
TEST(InputScript, FramesBeyondTheBoundAreRefused) {
    const std::string last = std::to_string(InputScript::MAX_FRAME);
    const std::string text = last + " key a\n" + std::to_string(InputScript::MAX_FRAME + 1) +
                             " key a\n"
                             "9223372036854775807 key a\n"
                             "9223372036854775808 quit\n"
                             "4 touch nan 2 began\n"
                             "5 touch 1 inf began\n";
    std::vector<std::string> errors;
    InputScript script = InputScript::parse(text, &errors);
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[0], "line 2: frame must be a whole number from 0 to " + last);
    EXPECT_EQ(errors[1].rfind("line 3: ", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2].rfind("line 4: ", 0), 0u) << errors[2];
    // "nan" and "inf" are spellings that the C number functions accept, yet a touch needs finite
    // coordinates.
    EXPECT_EQ(errors[4], "line 6: touch coordinates must be numbers");
    const std::vector<InputAction> expected = {
        act(InputScript::MAX_FRAME, Kind::KeyDown, {65, 'a'}),
        act(InputScript::MAX_FRAME + 1, Kind::KeyUp, {65, 'a'}),
    };
    EXPECT_EQ(script.actions(), expected);
}

TEST(InputScript, TakeHandsOutEachFrameOnce) {
    InputScript script = InputScript::parse("0 key a down\n2 key b down\n2 key c down\n5 quit\n");
    EXPECT_EQ(script.take(0).size(), 1u);
    EXPECT_TRUE(script.take(1).empty());
    EXPECT_EQ(script.take(2).size(), 2u);
    // Asking again for the same frame gives nothing, as the first call used its actions up.
    EXPECT_TRUE(script.take(2).empty());
    // A frame skipped over still delivers what was due, late rather than never.
    EXPECT_EQ(script.take(9).size(), 1u);
    EXPECT_TRUE(script.finished());
}

// Scripts from any editor: a line ends at LF, CR or CRLF. A bad line is told
// with a short quote of what it holds, however long the line.
TEST(InputScript, LinesEndAtLfCrOrCrlfAndBadWordsAreQuotedShort) {
    const std::string huge(10u << 20, 'x');
    const std::string text = "20 key b\r30 key c\r\n40 key d\n\r" + std::string("5 key ") + huge + "\r\n6 " +
                             huge + "\n7 quit " + huge + "\r8 quit";
    std::vector<std::string> errors;
    InputScript script = InputScript::parse(text, &errors);
    const std::vector<InputAction> expected = {
        act(8, Kind::Quit),
        act(20, Kind::KeyDown, {66, 'b'}),
        act(21, Kind::KeyUp, {66, 'b'}),
        act(30, Kind::KeyDown, {67, 'c'}),
        act(31, Kind::KeyUp, {67, 'c'}),
        act(40, Kind::KeyDown, {68, 'd'}),
        act(41, Kind::KeyUp, {68, 'd'}),
    };
    EXPECT_EQ(script.actions(), expected);
    ASSERT_EQ(errors.size(), 3u);
    // The quote keeps the first 40 characters and gives the full length, here 10 * 1048576 =
    // 10485760.
    const std::string quote = "'" + huge.substr(0, 40) + "...' (10485760 characters)";
    EXPECT_EQ(errors[0], "line 5: unknown key " + quote);
    EXPECT_EQ(errors[1], "line 6: unknown action " + quote);
    EXPECT_EQ(errors[2], "line 7: unexpected words after 'quit'");
}
