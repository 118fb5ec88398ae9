#include "game/model/scoreParser/ScoreNoteActionParser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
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
    std::optional<std::string> value;
};

std::vector<Item> items(const std::string& action) {
    std::vector<Item> result;
    for (const std::string& item : split(action, ',')) {
        std::vector<std::string> parts = split(item, ':');
        Item it{parts[0], std::nullopt};
        if (parts.size() > 1) it.value = parts[1];
        result.push_back(std::move(it));
    }
    return result;
}
}  // namespace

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

int ScoreNoteActionParser::toInt(const std::string& valueText) {
    const char* begin = valueText.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin) return 0;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0' || !std::isfinite(value)) return 0;
    value = std::trunc(value);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(value);
}

int ScoreNoteActionParser::getIntValueFromAction(const std::string& action, const std::string& actionType) {
    std::optional<std::string> value = getValueFromAction(action, actionType);
    return value ? toInt(*value) : 0;
}
