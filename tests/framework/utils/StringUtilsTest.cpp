/*
 * Checks digit grouping, the keyboard letter tables and the conversion of eighth notes to seconds
 * and sample counts. Exact grouping is tested with a locale built here, while the default locale
 * test compares only the digits, because its separator depends on the machine.
 */
#include <gtest/gtest.h>

#include <set>

#include "framework/utils/AudioUtils.h"
#include "framework/utils/StringUtils.h"

namespace {
// A fixed English-style grouping, since a fresh machine's default locale has none.
struct EnglishGrouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    // The string holds group sizes as character values, so this is the number 3, not the digit
    // '3'. The last size repeats, which gives 1,234,567 its second comma.
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

TEST(StringUtilsTest, GroupsDigitsInTheGivenLocale) {
    // The locale owns the facet and deletes it with the last locale that uses it, so it must not
    // be deleted here.
    std::locale english(std::locale::classic(), new EnglishGrouping);
    struct Case {
        int n;
        const char* expected;
    };
    const Case cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1,000"},
                          {1234567, "1,234,567"},
                          {-1234567, "-1,234,567"},
                          {2147483647, "2,147,483,647"}};
    for (const Case& c : cases)
        EXPECT_EQ(StringUtils::getCommaDelimitedStringFromInt(c.n, english), c.expected);
    EXPECT_EQ(StringUtils::getCommaDelimitedStringFromInt(1234567, std::locale::classic()), "1234567");
}

TEST(StringUtilsTest, DefaultLocaleWritesTheDigits) {
    std::string s = StringUtils::getCommaDelimitedStringFromInt(1234567);
    std::string digits;
    for (char ch : s)
        if (ch >= '0' && ch <= '9') digits += ch;
    EXPECT_EQ(digits, "1234567");
}

TEST(StringUtilsTest, LetterTables) {
    // Duplicates collapse in the set, so a size of 26 means 26 different letters.
    EXPECT_EQ(
        std::set<std::string_view>(StringUtils::KEYBOARD_LETTERS.begin(), StringUtils::KEYBOARD_LETTERS.end())
            .size(),
        26u);
    EXPECT_EQ(StringUtils::KEYBOARD_LETTERS.front(), "Q");
    EXPECT_EQ(StringUtils::KEYBOARD_LETTERS.back(), "M");
    const auto& mapped = StringUtils::KEYBOARD_LETTERS_INSTRUMENT_MAPPED;
    EXPECT_EQ(mapped[11], "R");
    EXPECT_EQ(mapped[12], "J");
    EXPECT_EQ(mapped.size() / 2, 12u);  // indices from here on point right
    // The two halves use disjoint letters, pairs of indices share one.
    for (std::size_t i = 0; i < mapped.size(); i += 2) EXPECT_EQ(mapped[i], mapped[i + 1]);
}

TEST(AudioUtilsTest, MusicalTime) {
    // A beat at 120 per minute lasts 60 / 120 = 0.5 s and an eighth note is half of that.
    EXPECT_DOUBLE_EQ(AudioUtils::convertEighthNoteToSeconds(120, 1), 0.25);
    EXPECT_DOUBLE_EQ(AudioUtils::convertEighthNoteToSeconds(120, 10), 2.5);
    EXPECT_DOUBLE_EQ(AudioUtils::convertEighthNoteToSeconds(90, 12), 4.0);
    EXPECT_DOUBLE_EQ(AudioUtils::convertMeasureToSeconds(120), 0.5);
    // 0.25 s at 44100 samples per second is 11025.
    EXPECT_EQ(AudioUtils::convertEighthToSamples(120, 1), 11025);
    // The exact answer is whole, but 60 / 7 / 2 is not exact in floating point; a product just
    // below it would truncate to 188999.
    EXPECT_EQ(AudioUtils::convertEighthToSamples(7, 1), 189000);
    EXPECT_EQ(AudioUtils::convertEighthToSamples(11, 1), 120272);    // 120272.7 truncated
    EXPECT_EQ(AudioUtils::convertEighthToSamples(11, -1), -120272);  // towards zero
}
