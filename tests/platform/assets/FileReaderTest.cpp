#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/FileReader.h"
#include "platform/support/AudioFixtures.h"
#include "platform/support/FixtureWriter.h"

using platform::FileReader;

// Whole files come back byte for byte, in a buffer no larger than the file: a
// level's music is kept as the bytes read, so spare room would stay for the run.
TEST(FileReaderTest, ReadsWholeFilesIntoBuffersOfTheirSize) {
    testsupport::TempDir dir;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{300001}}) {
        std::string text(size, '\0');
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
        const auto path = dir.path() / ("file" + std::to_string(size));
        testsupport::writeText(path, text);
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(FileReader::read(path, bytes, error)) << error;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text) << size << " bytes";
        EXPECT_EQ(bytes.capacity(), bytes.size()) << size << " bytes";
        std::string asText;
        ASSERT_TRUE(FileReader::read(path, asText, error)) << error;
        EXPECT_EQ(asText, text);
        // Above the bound: refused, with nothing kept.
        if (size > 1) {
            EXPECT_FALSE(FileReader::read(path, bytes, error, size - 1));
            EXPECT_TRUE(bytes.empty());
            EXPECT_EQ(error.rfind("is larger than", 0), 0u) << error;
        }
    }
}
