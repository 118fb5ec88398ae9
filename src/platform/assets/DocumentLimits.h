#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace platform {

// Nesting bounds for the documents the game reads. Our scores, arrangements,
// atlas and particle descriptions are a few levels deep; a file nested
// thousands deep is damaged or hostile, and the code that walks or copies a
// document must never recurse that far.
class DocumentLimits {
public:
    static constexpr int MAX_JSON_DEPTH = 64;
    static constexpr int MAX_XML_DEPTH = 32;

    // The parsed document, or nothing with the reason in `error` (not JSON, or
    // nested deeper than the bound, checked before anything is built).
    static std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error,
                                                   int maxDepth = MAX_JSON_DEPTH);

    // How deep the brackets of a JSON text nest, counted without parsing it;
    // stops counting once past `stopAbove`.
    static int jsonDepth(std::string_view text, int stopAbove);

    // Whether no element under `root` lies deeper than `maxDepth`; walked without recursion.
    static bool xmlDepthWithin(const pugi::xml_node& root, int maxDepth = MAX_XML_DEPTH);
};

}  // namespace platform
