/*
 * Exercises CMemOperation, a stream over a growing memory buffer with calls modelled on stdio.
 * Size and position are separate: a write moves the position along, Open and Rewind set it back to
 * 0 and keep the data, and Eof gives -1 when the position equals the size. A test that reads what
 * it wrote therefore moves the position back first. Contents looks at the whole buffer and ignores
 * the position.
 */
#include "tools/MemFileOperation.h"

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

using MemFileOperation::CMemOperation;

// The length comes from Size, so NUL bytes are kept; a null Data gives an empty string, since
// std::string must not be built from a null pointer.
std::string Contents(const CMemOperation& stream) {
    return stream.Data() ? std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size()) : std::string();
}

TEST(MemOperation, NewStreamIsAtEndAndReadsNothing) {
    std::unique_ptr<ToolsInterface::IMemFileOperation> stream(new CMemOperation);
    char buffer[4];
    EXPECT_FALSE(stream->IsDiskFile());
    EXPECT_EQ(stream->Eof(), -1);
    EXPECT_EQ(stream->Read(buffer, 1, 4), 0u);
    EXPECT_EQ(stream->GetChar(), -1);
    EXPECT_EQ(stream->Tell(), 0);
    EXPECT_EQ(stream->Error(), 0);
    EXPECT_EQ(stream->Flush(), 0);
    EXPECT_EQ(stream->GetString(buffer, 4), nullptr);
}

TEST(MemOperation, WrittenBytesReadBackAfterOpen) {
    CMemOperation stream;
    EXPECT_EQ(stream.Write("abc", 1, 3), 3u);
    EXPECT_EQ(stream.Eof(), -1);
    EXPECT_TRUE(stream.Open());
    EXPECT_EQ(stream.Eof(), 0);
    char buffer[1024] = {};
    EXPECT_EQ(stream.Read(buffer, 1, 1024), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(stream.Eof(), -1);
    // Close keeps the data: after a Rewind the same bytes can be read again.
    EXPECT_TRUE(stream.Close());
    stream.Rewind();
    EXPECT_EQ(stream.GetChar(), 'a');
    EXPECT_EQ(stream.Read(nullptr, 1, 1), 0u);
    // Read counts bytes, not items.
    stream.Rewind();
    // Two items of two bytes ask for 4 bytes and 3 are there, so the result is 3, where fread
    // would return 1.
    EXPECT_EQ(stream.Read(buffer, 2, 2), 3u);
}

// Open does not truncate. The three new bytes cover "hel" and the size stays 11; the "l" that
// follows them also shows that PutString stores no terminating NUL.
TEST(MemOperation, ReopenedStreamIsOverwrittenFromStartKeepingOldTail) {
    CMemOperation stream;
    stream.PutString("hello world");
    stream.Open();
    stream.PutString("HEL");
    EXPECT_EQ(Contents(stream), "HELlo world");
}

// Seek accepts 20 although the size is 10, but the write then lands at 10, not 20. Size and
// position both become 12, with no filler bytes between.
TEST(MemOperation, WriteAfterSeekBeyondEndAppendsWithoutGap) {
    CMemOperation stream;
    EXPECT_EQ(stream.Write("0123456789", 1, 10), 10u);
    EXPECT_EQ(stream.Seek(20, 0), 0);
    EXPECT_EQ(stream.Tell(), 20);
    EXPECT_EQ(stream.Eof(), 0);  // beyond the end is not "at" the end
    EXPECT_EQ(stream.Write("ab", 1, 2), 2u);
    EXPECT_EQ(stream.Size(), 12u);
    EXPECT_EQ(stream.Tell(), 12);
    EXPECT_EQ(Contents(stream), "0123456789ab");
    EXPECT_EQ(stream.Write("x", 0, 5), 0u);
    EXPECT_EQ(stream.Write("x", 1, 0), 0u);
}

// The data is "abc", size 3, and origins 0, 1 and 2 mean start, current position and end, as in
// fseek. Seeking -2 from the end gives 3 - 2 = 1. Seeking -4 from the end fails and also moves the
// position from 1 to 0, whereas a refused seek from the current position leaves it alone.
TEST(MemOperation, SeekTable) {
    struct Case {
        long startPosition;
        long offset;
        int origin;
        int result;
        long position;
    } cases[] = {
        {0, -3, 2, -1, 0},   // landing on the start from the end is refused, position 0
        {0, -2, 2, 0, 1},
        {0, -1, 1, -1, 0},   // back from 0
        {2, -1, 1, 0, 1},
        {2, -2, 1, -1, 2},   // exactly to the start is refused, position unchanged
        {1, -4, 2, -1, 0},
        {1, 5, 2, 0, 8},
        {1, 2, 1, 0, 3},
        {1, 4, 0, 0, 4},
        {1, -1, 0, -1, 1},   // negative from the start fails
        {1, 1, 3, -1, 1},    // unknown origin
        {1, -1, 7, -1, 1},
    };
    for (const Case& c : cases) {
        CMemOperation stream;
        stream.Write("abc", 1, 3);
        std::uint64_t start = static_cast<std::uint64_t>(c.startPosition);
        // SetPos sets up the start position, so the setup does not depend on Seek, the method
        // being checked.
        stream.SetPos(&start);
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.result) << c.startPosition << " " << c.offset << " " << c.origin;
        EXPECT_EQ(stream.Tell(), c.position) << c.startPosition << " " << c.offset << " " << c.origin;
    }
}

TEST(MemOperation, GetPosAndSetPosUseLow32Bits) {
    CMemOperation stream;
    stream.Write("abcdef", 1, 6);
    // Has bits set above the low 32, so reading back exactly 6 shows that GetPos overwrites the
    // upper half too.
    std::uint64_t position = 0xFFFFFFFFFFFFull;
    EXPECT_EQ(stream.GetPos(&position), 0);
    EXPECT_EQ(position, 6u);
    // This is 2^32 + 2; the upper half is dropped and the position becomes 2, the index of 'c'.
    position = (std::uint64_t(1) << 32) | 2;
    EXPECT_EQ(stream.SetPos(&position), 0);
    EXPECT_EQ(stream.Tell(), 2);
    EXPECT_EQ(stream.GetChar(), 'c');
}

// Unlike fputc, PutChar stores a whole int and returns 0: 65 becomes the bytes 41 00 00 00 in hex.
// The expected strings need their explicit length because of the NULs.
TEST(MemOperation, PutCharWritesFourBytesLowFirst) {
    CMemOperation stream;
    EXPECT_EQ(stream.PutChar(65), 0);
    EXPECT_EQ(Contents(stream), std::string("A\0\0\0", 4));
    EXPECT_EQ(stream.PutChar(0x01020304), 0);
    EXPECT_EQ(Contents(stream).substr(4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(stream.PutString(nullptr), 0);
    EXPECT_EQ(stream.Size(), 8u);
}

// The newline is copied but not consumed: after "ab\n" the position is 2, so the next read begins
// at the newline. The '#' filling shows how far the call wrote.
TEST(MemOperation, GetStringStopsAfterNewlineButLeavesItUnread) {
    CMemOperation stream;
    stream.PutString("ab\ncd");
    stream.Open();
    char buffer[10];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(stream.GetString(buffer, 10), buffer);
    EXPECT_EQ(std::string(buffer, 4), "ab\n#");  // no NUL added
    EXPECT_EQ(stream.Tell(), 2);
    // At most n bytes and at most the rest of the data.
    stream.Rewind();
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(stream.GetString(buffer, 1), buffer);
    EXPECT_EQ(std::string(buffer, 2), "a#");
    EXPECT_EQ(stream.Tell(), 1);
    // Position 3 is the 'c' after the newline; two bytes are left, so a request for 10 yields "cd"
    // and reaches the end.
    std::uint64_t at = 3;
    stream.SetPos(&at);
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(stream.GetString(buffer, 10), buffer);
    EXPECT_EQ(std::string(buffer, 3), "cd#");
    EXPECT_EQ(stream.Eof(), -1);
    EXPECT_EQ(stream.GetString(buffer, 10), nullptr);
    EXPECT_EQ(stream.GetString(nullptr, 10), nullptr);
    stream.Rewind();
    EXPECT_EQ(stream.GetString(buffer, 0), nullptr);
}

// When the data no longer fits, the new capacity is the larger of old + old / 2 and the size
// needed. From 3, writing 100 needs 103, more than 4, so it becomes 103. One more byte needs 104,
// and 103 + 51 = 154 wins. Writing 50 then fills the 154 exactly, and the next byte gives 154 + 77
// = 231.
TEST(MemOperation, BufferGrowsByHalfOrShortfall) {
    CMemOperation stream;
    EXPECT_EQ(stream.CapacityForTesting(), 0u);
    const std::string bytes(200, 'z');
    struct Step {
        unsigned write;
        unsigned capacity;
    } steps[] = {{1, 1}, {2, 3}, {100, 103}, {1, 154}, {0, 154}, {50, 154}, {1, 231}};
    for (const Step& s : steps) {
        stream.Write(bytes.data(), 1, s.write);
        EXPECT_EQ(stream.CapacityForTesting(), s.capacity) << "after writing " << s.write;
    }
    EXPECT_EQ(stream.Size(), 155u);
    EXPECT_EQ(Contents(stream), std::string(155, 'z'));
}

// In 32 bits 0x10000 * 0x10000 wraps to 0, and 3 + 0xFFFFFFFF wraps to 2. Both must be refused
// before copying, since the source holds just a few bytes.
TEST(MemOperation, WriteWhoseSizeOverflowsIsRefused) {
    CMemOperation stream;
    stream.Write("abc", 1, 3);
    EXPECT_EQ(stream.Write("abc", 0x10000, 0x10000), 0u);
    EXPECT_EQ(stream.Write("abc", 1, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(stream.Size(), 3u);
    EXPECT_EQ(Contents(stream), "abc");
}

}  // namespace
