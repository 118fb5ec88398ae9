/*
 * Turns a text script into input actions ordered by frame and hands them out as the frames go by.
 * Loading reads the file and parses it line by line; a line that cannot be read is reported with
 * its number and skipped, while the rest still counts. Parsing ends with a sort by frame, which
 * `take` relies on: it moves a cursor forward through the list, so an action is delivered once.
 */
#include "platform/app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/assets/FileReader.h"

namespace platform {

namespace {

// Splits on any run of whitespace. A blank line gives an empty list, which callers must catch
// before parseLine, since that reads the first word unchecked.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A word of the script as a log line shows it: quoted, and cut short, since a
// damaged script may hold a single word of megabytes.
std::string quoted(const std::string& word) {
    constexpr std::size_t kShown = 40;
    if (word.size() <= kShown) return "'" + word + "'";
    // The byte at cut is the first one left out. If a two-byte character fills bytes 39 and 40,
    // byte 40 is a continuation byte, so cut steps back to 39 and the whole character is dropped.
    std::size_t cut = kShown;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return "'" + word.substr(0, cut) + "...' (" + std::to_string(word.size()) + " characters)";
}

// The entire word must be a number: "12x" stops before the end and fails, and a value too large
// for the type fails through ec.
template <class T>
bool number(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// One line's actions, or the reason it cannot be read.
std::string parseLine(const std::vector<std::string>& w, std::vector<InputAction>& out) {
    InputAction a;
    // The frame is checked before the word count, so a lone "abc" is reported as a bad frame and a
    // lone "12" as a missing action.
    if (!number(w[0], a.frame) || a.frame < 0 || a.frame > InputScript::MAX_FRAME)
        return "frame must be a whole number from 0 to " + std::to_string(InputScript::MAX_FRAME);
    if (w.size() < 2) return "missing action";
    const std::string& verb = w[1];
    if (verb == "key") {
        if (w.size() < 3 || w.size() > 4) return "expected: <frame> key <KEY> [press|down|up]";
        auto key = KeyMap::fromName(w[2]);
        if (!key) return "unknown key " + quoted(w[2]);
        a.key = *key;
        std::string how = w.size() == 4 ? w[3] : "press";
        // Checked before anything is appended, so a bad line leaves out untouched. "down" and "up"
        // append one action each, "press" both: at frame 10 it gives a key down on 10 and a key up
        // on 11.
        if (how != "down" && how != "up" && how != "press") return "key action must be press, down or up";
        if (how != "up") {
            a.kind = InputAction::Kind::KeyDown;
            out.push_back(a);
        }
        if (how != "down") {
            // A press lets go on the next frame, so the game sees a real down and up.
            if (how == "press") ++a.frame;
            a.kind = InputAction::Kind::KeyUp;
            out.push_back(a);
        }
        return {};
    }
    if (verb == "touch") {
        if (w.size() != 5) return "expected: <frame> touch <x> <y> <began|moved|ended>";
        // from_chars also accepts "inf" and "nan" for floating-point values, hence the finite
        // check.
        if (!number(w[2], a.x) || !number(w[3], a.y) || !std::isfinite(a.x) || !std::isfinite(a.y))
            return "touch coordinates must be numbers";
        if (w[4] == "began") {
            a.kind = InputAction::Kind::TouchBegan;
        } else if (w[4] == "moved") {
            a.kind = InputAction::Kind::TouchMoved;
        } else if (w[4] == "ended") {
            a.kind = InputAction::Kind::TouchEnded;
        } else {
            return "touch phase must be began, moved or ended";
        }
        out.push_back(a);
        return {};
    }
    // The remaining verbs take no arguments, so one length check serves them all. It comes before
    // the verb is looked at: "5 foo bar" complains of extra words, "5 foo" of an unknown action.
    if (w.size() != 2) return "unexpected words after " + quoted(verb);
    if (verb == "activate") {
        a.kind = InputAction::Kind::Activate;
    } else if (verb == "deactivate") {
        a.kind = InputAction::Kind::Deactivate;
    } else if (verb == "quit") {
        a.kind = InputAction::Kind::Quit;
    } else {
        return "unknown action " + quoted(verb);
    }
    out.push_back(a);
    return {};
}

}  // namespace

// Never fails as a whole: it returns whatever could be read, and errors may be null when the
// caller does not want the messages.
InputScript InputScript::parse(std::string_view text, std::vector<std::string>* errors) {
    InputScript script;
    std::size_t lineNo = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so a reported number matches what an editor shows.
        ++lineNo;
        // A line ends at LF, CR or CRLF, whichever editor wrote the script.
        std::size_t eol = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, eol);
        // For "a\r\nb", eol is 1 and next moves from 2 to 3, so the pair ends one line, not two.
        // As next is at least 1 here, the text shrinks on every pass and the loop ends.
        std::size_t next = eol == std::string_view::npos ? text.size() : eol + 1;
        if (eol != std::string_view::npos && text[eol] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text = text.substr(next);
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) continue;
        std::vector<InputAction> parsed;
        std::string error = parseLine(w, parsed);
        if (!error.empty()) {
            if (errors) errors->push_back("line " + std::to_string(lineNo) + ": " + error);
            continue;
        }
        script.actions_.insert(script.actions_.end(), parsed.begin(), parsed.end());
    }
    // A press puts its key up one frame later, so even a script written in order needs sorting.
    // The sort must be stable: actions of one frame keep their order in the script, and a down
    // stays ahead of an up written after it.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const InputAction& a, const InputAction& b) { return a.frame < b.frame; });
    return script;
}

// Empty only when the file cannot be read. Bad lines are printed to stderr and the remaining
// script is still returned.
std::optional<InputScript> InputScript::load(const std::string& path) {
    std::string text, error;
    if (!FileReader::read(path, text, error)) {
        std::fprintf(stderr, "cannot read input script %s: %s\n", path.c_str(), error.c_str());
        return std::nullopt;
    }
    std::vector<std::string> errors;
    InputScript script = parse(text, &errors);
    for (const std::string& e : errors)
        std::fprintf(stderr, "input script %s, %s\n", path.c_str(), e.c_str());
    return script;
}

// Takes everything due up to this frame, so actions of a skipped frame come late instead of being
// lost. With actions at 3, 5 and 9, take(5) returns the first two and a second take(5) returns
// nothing.
std::vector<InputAction> InputScript::take(long frame) {
    std::vector<InputAction> out;
    while (next_ < actions_.size() && actions_[next_].frame <= frame) out.push_back(actions_[next_++]);
    return out;
}

}  // namespace platform
