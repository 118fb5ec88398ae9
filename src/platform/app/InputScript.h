#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/KeyMap.h"

namespace platform {

// Timed input for headless runs (--input FILE). One action a line (a line ends
// at LF, CR or CRLF):
//
//   # a comment; blank lines are ignored
//   <frame> key <KEY> [press|down|up]      press (the default) is down on <frame>, up on the next
//   <frame> touch <x> <y> <began|moved|ended>
//   <frame> deactivate | activate          the application loses or regains the foreground
//   <frame> quit                           ends the run as a window close would
//
// <frame> counts the runtime's frames from 0; an action is delivered at the
// start of its frame, before that frame's time advances, in file order. <KEY>
// is one character (a, Z, 7: an upper-case letter types its capital) or a name:
// SPACE, ENTER, ESCAPE, BACKSPACE, LEFT, RIGHT, UP, DOWN. Touch coordinates are
// stage points; "moved" without a touch down is a hover.
struct InputAction {
    enum class Kind { KeyDown, KeyUp, TouchBegan, TouchMoved, TouchEnded, Activate, Deactivate, Quit };
    long frame = 0;
    Kind kind = Kind::Quit;
    KeyInfo key;
    double x = 0;
    double y = 0;
    bool operator==(const InputAction&) const = default;
};

class InputScript {
public:
    // About nineteen days at 60 frames a second: any later frame is a typo, and
    // frames near the top of long would overflow when a press schedules its release.
    static constexpr long MAX_FRAME = 100'000'000;

    // Lines that cannot be read are skipped, each with one message in errors
    // ("line N: ...").
    static InputScript parse(std::string_view text, std::vector<std::string>* errors = nullptr);
    // Reads a file; logs its bad lines. Nothing (after a log line) when the file cannot be read.
    static std::optional<InputScript> load(const std::string& path);

    // Actions ordered by frame, file order within a frame.
    const std::vector<InputAction>& actions() const { return actions_; }
    // The actions of one frame; frames must be asked in increasing order.
    std::vector<InputAction> take(long frame);
    bool finished() const { return next_ >= actions_.size(); }

private:
    std::vector<InputAction> actions_;
    std::size_t next_ = 0;
};

}  // namespace platform
