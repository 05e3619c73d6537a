/*
 * Exercises an in-memory stream that is used much like a C file: it is read, written and
 * positioned, with Eof giving -1 at the end. Several of its rules differ from those of a C file,
 * and the tests pin them down, so code that relies on them notices a change. Buffer growth is
 * observed through CapacityForTesting.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "installer/stat/NurvMemOperation.h"

namespace {

using MemFileOperation::CNurvMemOperation;

TEST(NurvMemOperation, Constructor_CopiesTheBytesAtExactlyTheirSize) {
    const char bytes[] = "installparam";
    // The length of 12 leaves out the terminator of the literal; the zeroed array out supplies it
    // for the comparison below.
    CNurvMemOperation stream(bytes, 12);
    EXPECT_EQ(12u, stream.Size());
    EXPECT_EQ(12u, stream.CapacityForTesting());
    EXPECT_EQ(0, stream.Tell());
    EXPECT_NE(static_cast<const void*>(bytes), static_cast<const void*>(stream.Data()));
    char out[32] = {};
    // Asking for 32 bytes returns the 12 that exist.
    EXPECT_EQ(12u, stream.Read(out, 1, sizeof(out)));
    EXPECT_STREQ("installparam", out);
    EXPECT_EQ(-1, stream.Eof());
}

TEST(NurvMemOperation, Constructor_WithNoBytesGivesAnEmptyStream) {
    CNurvMemOperation stream(nullptr, 0);
    EXPECT_EQ(0u, stream.Size());
    EXPECT_EQ(-1, stream.Eof());
}

// Growth in small steps: an eighth of the data, between 4 and 1024 bytes, or what is needed.
TEST(NurvMemOperation, Write_GrowsByAnEighthOfTheDataWithinFourAnd1024Bytes) {
    struct Step {
        unsigned write;
        unsigned capacity;
    };
    // The steps build on each other: the data grows to 1, 2, 5, 105, 106, 8106 and 8107 bytes.
    // Changing one write changes the expected capacities after it.
    const Step steps[] = {
        {1, 1},        // first buffer: exactly what is needed
        {1, 5},        // +4 (an eighth of 1 is below the minimum)
        {3, 5},        // fits
        {100, 105},    // the step (4) is smaller than needed: exactly the needed size
        {1, 118},      // 105 / 8 = 13
        {8000, 8106},  // needed size
        {1, 9119},     // 8106 / 8 = 1013
    };
    CNurvMemOperation stream;
    std::string data(9000, 'x');
    for (const Step& step : steps) {
        ASSERT_EQ(step.write, stream.Write(data.data(), 1, step.write));
        EXPECT_EQ(step.capacity, stream.CapacityForTesting()) << "after writing " << step.write;
    }
}

TEST(NurvMemOperation, Write_StepIsCappedAt1024Bytes) {
    CNurvMemOperation stream;
    std::string data(16000, 'y');
    ASSERT_EQ(16000u, stream.Write(data.data(), 1, 16000));
    ASSERT_EQ(1u, stream.Write("z", 1, 1));
    // An eighth of 16000 would be 2000, so the limit applies and the capacity becomes 17024.
    EXPECT_EQ(16000u + 1024u, stream.CapacityForTesting());
}

TEST(NurvMemOperation, Write_AfterSeekBeyondTheEndAppendsWithoutAGap) {
    CNurvMemOperation stream;
    stream.Write("0123456789", 1, 10);
    // The seek succeeds, yet the write starts at the end of the data: the size becomes 10 + 2 =
    // 12, not 22.
    EXPECT_EQ(0, stream.Seek(20, 0));
    EXPECT_EQ(2u, stream.Write("ab", 1, 2));
    EXPECT_EQ(12u, stream.Size());
    EXPECT_EQ(12, stream.Tell());
}

TEST(NurvMemOperation, Seek_RefusesToLandOnTheStartWithANegativeOffset) {
    CNurvMemOperation stream("abc", 3);
    // From the end of three bytes, -3 would lead to position 0 and is refused without moving,
    // while -2 leads to 1. Rewind still reaches the start.
    EXPECT_EQ(-1, stream.Seek(-3, 2));
    EXPECT_EQ(0, stream.Tell());
    EXPECT_EQ(0, stream.Seek(-2, 2));
    EXPECT_EQ(1, stream.Tell());
    stream.Rewind();
    EXPECT_EQ(-1, stream.Seek(-1, 1));
    EXPECT_EQ(-1, stream.Seek(1, 5));
}

TEST(NurvMemOperation, GetString_StopsAtANewlineAndLeavesItUnread) {
    CNurvMemOperation stream("ab\ncd", 5);
    char buffer[10];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(buffer, stream.GetString(buffer, 10));
    // The '#' filling shows what was written: the newline is copied, but no terminator follows it.
    // Position 2 means that the newline is read again next.
    EXPECT_EQ(0, std::memcmp(buffer, "ab\n#", 4));
    EXPECT_EQ(2, stream.Tell());
}

TEST(NurvMemOperation, PutChar_WritesAllFourBytesOfTheInt) {
    CNurvMemOperation stream;
    stream.PutChar(65);
    ASSERT_EQ(4u, stream.Size());
    // The int is stored with its lowest byte first, so 65 becomes "A" and three zero bytes.
    EXPECT_EQ(0, std::memcmp(stream.Data(), "A\0\0\0", 4));
    EXPECT_EQ(-1, stream.GetChar()) << "the position is at the end";
    stream.Rewind();
    EXPECT_EQ(65, stream.GetChar());
}

}  // namespace
