/*
 * Keeps a growable byte buffer behind file-like calls, with one position shared by reading and
 * writing. After construction bytes enter only through Write, which PutChar and PutString also use
 * and which asks Grow for room before it copies. Reads stop at m_size; the bytes from there up to
 * m_capacity are spare room. Seek and SetPos may leave the position past the end, where reads give
 * nothing and the next Write starts at the end instead.
 */
#include "tools/stream/MemFileOperation.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace MemFileOperation {

CMemOperation::CMemOperation(const void* bytes, std::uint32_t length, Growth growth) : m_growth(growth) {
    // Null or empty input, like a failed allocation below, leaves an empty stream that a later
    // Write can still fill.
    if (!bytes || length == 0)
        return;
    m_pData = static_cast<unsigned char*>(std::calloc(length, 1));
    if (!m_pData)
        return;
    std::memcpy(m_pData, bytes, length);
    m_size = length;
    m_capacity = length;
}

CMemOperation::~CMemOperation() { std::free(m_pData); }

// Needs no failed read first, unlike feof: the answer is -1 as soon as the position reaches the
// size, so at once for an empty stream.
int CMemOperation::Eof() { return m_position == m_size ? -1 : 0; }

int CMemOperation::GetChar() {
    unsigned char byte = 0;
    // The byte is unsigned, so 0xFF comes back as 255 and cannot be mistaken for the -1 that marks
    // the end.
    return Read(&byte, 1, 1) == 1 ? byte : -1;
}

int CMemOperation::GetPos(std::uint64_t* position) {
    if (position)
        *position = m_position;
    return 0;
}

// The whole count is available for text, as no place is kept for a NUL. With "ab\ncd" at position
// 0 and a count of 10, three characters are copied and the position becomes 2, on the newline; the
// caller has to step over it to reach the next line.
char* CMemOperation::GetString(char* buffer, unsigned count) {
    if (!buffer || count == 0 || m_position >= m_size)
        return nullptr;
    const std::uint32_t available = m_size - m_position;
    const std::uint32_t limit = count < available ? count : available;
    std::uint32_t copied = 0;
    bool endedByNewline = false;
    while (copied < limit) {
        const char c = static_cast<char>(m_pData[m_position + copied]);
        buffer[copied++] = c;
        if (c == '\n') {
            endedByNewline = true;
            break;
        }
    }
    // The newline that ended the copy stays unread, as the stream always behaved.
    m_position += endedByNewline ? copied - 1 : copied;
    return buffer;
}

bool CMemOperation::Open() {
    m_position = 0;
    return true;
}

int CMemOperation::PutChar(int value) {
    unsigned char bytes[4];
    const unsigned raw = static_cast<unsigned>(value);
    // Lowest byte first: the value 0x41 is stored as 41 00 00 00 and moves the position by four.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(raw >> (8 * i));
    Write(bytes, 1, 4);
    return 0;
}

int CMemOperation::PutString(const char* text) {
    if (text)
        Write(text, 1, static_cast<unsigned>(std::strlen(text)));
    return 0;
}

// Returns bytes, not items as fread does, and copies a partial last item too: three items of 4
// bytes with 10 bytes left give 10.
unsigned CMemOperation::Read(void* destination, unsigned itemSize, unsigned itemCount) {
    if (!destination || m_position >= m_size)
        return 0;
    const std::uint64_t wanted = static_cast<std::uint64_t>(itemSize) * itemCount;
    const std::uint32_t available = m_size - m_position;
    const std::uint32_t bytes = wanted < available ? static_cast<std::uint32_t>(wanted) : available;
    if (bytes)
        std::memcpy(destination, m_pData + m_position, bytes);
    m_position += bytes;
    return bytes;
}

int CMemOperation::Seek(long offset, int origin) {
    if (offset >= 0) {
        const std::uint32_t magnitude = static_cast<std::uint32_t>(offset);
        switch (origin) {
        case 0: m_position = magnitude; return 0;
        case 1: m_position += magnitude; return 0;
        case 2: m_position = m_size + magnitude; return 0;
        default: return -1;
        }
    }
    // Widened before the sign is turned, because the lowest long has no positive counterpart of
    // its own width.
    const std::uint32_t magnitude = static_cast<std::uint32_t>(-static_cast<long long>(offset));
    if (origin == 1) {
        if (magnitude < m_position) {
            m_position -= magnitude;
            return 0;
        }
        return -1;
    }
    if (origin == 2) {
        if (magnitude < m_size) {
            m_position = m_size - magnitude;
            return 0;
        }
        // A failed seek from the end still moves the position, to the start; a failed one from the
        // current position leaves it alone.
        m_position = 0;
        return -1;
    }
    return -1;
}

int CMemOperation::SetPos(const std::uint64_t* position) {
    if (position)
        m_position = static_cast<std::uint32_t>(*position);
    return 0;
}

long CMemOperation::Tell() { return static_cast<long>(m_position); }

// Overwrites in place and extends the size only when the end passes it. With 10 bytes held and the
// position at 4, writing 3 bytes replaces bytes 4 to 6, leaves the size at 10 and the position at
// 7.
unsigned CMemOperation::Write(const void* source, unsigned itemSize, unsigned itemCount) {
    const std::uint64_t count = static_cast<std::uint64_t>(itemSize) * itemCount;
    if (count == 0)
        return 0;
    if (!source)
        return 0;
    // Clamping the start to the size means that a write after a far seek appends and leaves no gap
    // of unwritten bytes.
    const std::uint32_t start = m_position < m_size ? m_position : m_size;
    // A write whose end does not fit the 32-bit size is refused instead of wrapping around.
    const std::uint64_t end = start + count;
    if (end > std::numeric_limits<std::uint32_t>::max() || count > std::numeric_limits<unsigned>::max())
        return 0;
    const std::uint32_t end32 = static_cast<std::uint32_t>(end);
    if (end32 > m_size) {
        // Growth comes before any change to size or position, so a refused write leaves the stream
        // as it was.
        if (!Grow(end32))
            return 0;
        m_size = end32;
    }
    // The source must not point into this stream's own buffer, since Grow may just have freed it.
    std::memcpy(m_pData + start, source, static_cast<std::size_t>(count));
    m_position = end32;
    return static_cast<unsigned>(count);
}

void CMemOperation::Rewind() { m_position = 0; }

bool CMemOperation::Grow(std::uint32_t neededSize) {
    if (neededSize <= m_capacity)
        return true;
    if (!m_pData) {
        const std::uint32_t capacity = m_growStep > neededSize ? m_growStep : neededSize;
        unsigned char* data = static_cast<unsigned char*>(std::calloc(capacity, 1));
        if (!data)
            return false;
        m_pData = data;
        m_capacity = capacity;
        return true;
    }
    std::uint64_t capacity;
    if (m_growStep != 0) {
        capacity = static_cast<std::uint64_t>(m_capacity) + m_growStep;
    } else if (m_growth == Growth::SmallSteps) {
        // An eighth of the data held, between 4 and 1024 bytes.
        std::uint32_t step = m_size / 8;
        // Holding 100 bytes gives a step of 12; 16 bytes give 2, raised to 4; 100000 bytes give
        // 12500, cut to 1024.
        if (step < 4)
            step = 4;
        if (step > 1024)
            step = 1024;
        capacity = static_cast<std::uint64_t>(m_capacity) + step;
    } else {
        // From a capacity of 1000, a need of 1001 grows to 1500 and a need of 2000 to exactly
        // 2000, so many small writes cause few copies.
        const std::uint32_t half = m_capacity / 2;
        const std::uint32_t shortfall = neededSize - m_capacity;
        capacity = static_cast<std::uint64_t>(m_capacity) + (half > shortfall ? half : shortfall);
    }
    // A fixed or small step can be less than one large write needs.
    if (capacity < neededSize)
        capacity = neededSize;
    if (capacity > std::numeric_limits<std::uint32_t>::max())
        capacity = neededSize;
    unsigned char* data = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(capacity), 1));
    if (!data)
        return false;
    // The old block is freed only once the new one is filled, so a failed allocation loses
    // nothing. Pointers taken from Data earlier are invalid after this.
    std::memcpy(data, m_pData, m_size);
    std::free(m_pData);
    m_pData = data;
    m_capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

}  // namespace MemFileOperation
