/*
 * Formats an integer as text with a locale's digit grouping; the one-argument form uses the user's
 * locale, looked up once and kept for the run.
 */
#include "framework/utils/StringUtils.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

const std::locale& StringUtils::userLocale() {
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error&) {
            std::cerr << "[StringUtils] The environment's locale is not available; numbers use the classic "
                         "locale\n";
            return std::locale::classic();
        }
    }();
    return locale;
}

std::string StringUtils::getCommaDelimitedStringFromInt(int number) {
    return getCommaDelimitedStringFromInt(number, userLocale());
}

std::string StringUtils::getCommaDelimitedStringFromInt(int number, const std::locale& locale) {
    std::ostringstream out;
    out.imbue(locale);
    // The imbued locale does the grouping: 1234567 becomes 1,234,567 under comma grouping by
    // threes and stays 1234567 in the classic locale.
    out << number;
    return out.str();
}
