/*
 * Turns a score step's action string into keys and values. Every public lookup that takes an
 * action string goes through items(), which cuts the string at commas and each piece at colons,
 * and number reading goes through toNumber() and toInt(). Bad input raises no error here: it ends
 * as an empty key, an absent value or 0. The one thing kept between calls is a running count of
 * items in the application context.
 */
#include "game/model/scoreParser/ScoreNoteActionParser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "framework/core/ContextPieces.h"
#include "platform/app/AppContext.h"

// One of the application context's pieces, all listed in framework/core/ContextPieces.h.
struct SplitCount {
    std::size_t items = 0;
};

namespace {

// Always returns at least one part: "" gives one empty part, "a,,b" gives three, and a trailing
// separator adds an empty last one. items() relies on this when it reads part 0.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto pos = text.find(separator, start);
        if (pos == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

struct Item {
    std::string key;
    // Absent when the item has no colon; "KEY:" gives a present but empty text.
    std::optional<std::string> value;
};

std::vector<Item> items(const std::string& action) {
    std::vector<Item> result;
    std::vector<std::string> parts = split(action, ',');
    // Counts the empty items too, and counts again on each call for the same string.
    platform::AppContext::current().state<SplitCount>().items += parts.size();
    for (const std::string& item : parts) {
        std::vector<std::string> keyAndValue = split(item, ':');
        Item it{keyAndValue[0], std::nullopt};
        // Only the text between the first and second colon is kept: "A:1:2" has the value "1".
        if (keyAndValue.size() > 1) it.value = keyAndValue[1];
        result.push_back(std::move(it));
    }
    return result;
}
}  // namespace

std::vector<ScoreNoteActionParser::ActionItem> ScoreNoteActionParser::getActionItems(
    const std::string& action) {
    std::vector<ActionItem> out;
    std::unordered_map<std::string, int> firstValues;
    for (Item& it : items(action)) {
        // try_emplace leaves an existing entry alone, so "TORUS:7,TORUS:9" gives TORUS 7 twice.
        // The map takes a copy of the key, which is why the key can be moved out below.
        auto [first, added] = firstValues.try_emplace(it.key, 0);
        if (added) first->second = toInt(it.value.value_or(""));
        out.push_back({std::move(it.key), first->second});
    }
    return out;
}

std::size_t ScoreNoteActionParser::itemsSplit() {
    return platform::AppContext::current().state<SplitCount>().items;
}

std::vector<std::string> ScoreNoteActionParser::getActions(const std::string& action) {
    std::vector<std::string> keys;
    for (Item& it : items(action)) keys.push_back(std::move(it.key));
    return keys;
}

std::optional<std::string> ScoreNoteActionParser::getValueFromAction(const std::string& action,
                                                                     const std::string& actionType) {
    for (Item& it : items(action)) {
        if (it.key == actionType) return it.value.value_or("");
    }
    return std::nullopt;
}

std::optional<double> ScoreNoteActionParser::toNumber(const std::string& valueText) {
    // Decimal only: strtod alone would also take "0x10", "inf" and "nan".
    std::size_t i = 0;
    const std::size_t n = valueText.size();
    // Moves the given cursor past a run of digits and returns how many it passed.
    auto digitsFrom = [&](std::size_t& at) {
        std::size_t start = at;
        while (at < n && std::isdigit(static_cast<unsigned char>(valueText[at]))) ++at;
        return at - start;
    };
    while (i < n && std::isspace(static_cast<unsigned char>(valueText[i]))) ++i;
    const std::size_t begin = i;
    if (i < n && (valueText[i] == '+' || valueText[i] == '-')) ++i;
    std::size_t whole = digitsFrom(i);
    std::size_t fraction = 0;
    if (i < n && valueText[i] == '.') {
        ++i;
        fraction = digitsFrom(i);
    }
    // A digit on either side of the point is enough: "5." and ".5" pass, while "", "-" and "." do
    // not.
    if (whole + fraction == 0) return std::nullopt;
    if (i < n && (valueText[i] == 'e' || valueText[i] == 'E')) {
        // The exponent is tried on a second cursor and taken only if digits follow. In "1e" the
        // main cursor stays on the "e", and the check for leftover text then rejects the whole
        // value.
        std::size_t at = i + 1;
        if (at < n && (valueText[at] == '+' || valueText[at] == '-')) ++at;
        if (digitsFrom(at) > 0) i = at;
    }
    const std::size_t end = i;
    while (i < n && std::isspace(static_cast<unsigned char>(valueText[i]))) ++i;
    if (i != n) return std::nullopt;
    double value = std::strtod(valueText.substr(begin, end - begin).c_str(), nullptr);
    // A well-formed number can still overflow, as "1e999" does, and come back infinite.
    if (!std::isfinite(value)) return std::nullopt;
    return std::trunc(value);
}

int ScoreNoteActionParser::toInt(const std::string& valueText) {
    std::optional<double> value = toNumber(valueText);
    // The range is tested while the value is still a double, because casting one that does not fit
    // an int is undefined. "2147483648" therefore gives 0.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(*value);
}

int ScoreNoteActionParser::getIntValueFromAction(const std::string& action, const std::string& actionType) {
    std::optional<std::string> value = getValueFromAction(action, actionType);
    return value ? toInt(*value) : 0;
}
