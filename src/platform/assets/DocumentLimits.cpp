/*
 * Measures how deeply JSON text and XML trees nest, so that a document past the bound is turned
 * away before recursive code meets it. JSON is measured on the raw text, ahead of the parser; XML
 * on a tree pugixml has already built. Both walks keep a plain counter instead of a call stack.
 */
#include "platform/assets/DocumentLimits.h"

#include <pugixml.hpp>

namespace platform {

int DocumentLimits::jsonDepth(std::string_view text, int stopAbove) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside a string are text: {"a":"[["} has depth 1. The escape flag keeps an
        // escaped quote from ending the string early.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > stopAbove) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> DocumentLimits::parseJson(std::string_view text, std::string& error,
                                                        int maxDepth) {
    if (jsonDepth(text, maxDepth) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("not JSON: ") + e.what();
        return std::nullopt;
    }
}

bool DocumentLimits::xmlDepthWithin(const pugi::xml_node& root, int maxDepth) {
    int depth = 0;
    pugi::xml_node node = root.first_child();
    if (!node) return true;
    depth = 1;
    while (node) {
        if (depth > maxDepth) return false;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        // Climbs until a node has a sibling left to visit. The test against root keeps the walk
        // from moving on to root's own siblings.
        while (node && !node.next_sibling() && node != root) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root) break;
        node = node.next_sibling();
    }
    return true;
}

}  // namespace platform
