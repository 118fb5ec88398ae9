#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Reads action strings such as "NOTE_TYPE_COLLECTION:4,TORUS:7": items split at
// every comma, key and value at every colon. Nothing is trimmed, so a blank
// beside a separator belongs to the key or value.
class ScoreNoteActionParser {
public:
    struct ActionItem {
        std::string key;
        int value = 0;
    };
    // Every item, in order, with the value the game model runs it with: that of
    // the first item of its key, so a key that stands twice runs twice with its
    // first value. The string is split once, however many items it holds.
    static std::vector<ActionItem> getActionItems(const std::string& action);

    // Every item's key, in order, repeats and empty items included.
    static std::vector<std::string> getActions(const std::string& action);
    // The value text of the first item whose key is exactly `actionType`;
    // nothing when no item has that key ("" when the item has no colon).
    static std::optional<std::string> getValueFromAction(const std::string& action,
                                                         const std::string& actionType);
    // The value read as a decimal number cut to an integer; a missing,
    // non-numeric or out-of-range value reads as 0.
    static int getIntValueFromAction(const std::string& action, const std::string& actionType);
    static int toInt(const std::string& valueText);
    // The value as a decimal number ("12", "-3", "2.5", "1e2") cut towards zero,
    // or nothing when the text is not one (hexadecimal, "inf" and "nan" included).
    static std::optional<double> toNumber(const std::string& valueText);

    // Test hook: how many items all splits of action strings have made so far.
    static std::size_t itemsSplit();
};
