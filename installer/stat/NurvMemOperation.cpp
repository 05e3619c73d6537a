/*
 * A byte stream in memory with one position shared by reading and writing, modelled on the C file
 * functions. The constructor copies its input into a block owned by the object, Write extends that
 * block through Grow, and the destructor frees it. Three numbers describe it: the capacity
 * allocated, the size holding data and the position, which Seek and SetPos may put behind the
 * size; Read then gives nothing and Write continues at the end of the data.
 */
#include "installer/stat/NurvMemOperation.h"

#include <cstdlib>
#include <cstring>

namespace MemFileOperation {
// Being inline, this namespace can be left out by users, who write
// MemFileOperation::CNurvMemOperation.
inline namespace Nurv {

CMemOperation::CMemOperation(const void* bytes, std::uint32_t length) {
    if (!bytes || length == 0)
        return;
    // The bytes are copied, so the caller's buffer need not outlive the object. Size and capacity
    // are set only once the block is held.
    m_pData = static_cast<unsigned char*>(std::calloc(length, 1));
    if (!m_pData)
        return;
    std::memcpy(m_pData, bytes, length);
    m_size = length;
    m_capacity = length;
}

CMemOperation::~CMemOperation() { std::free(m_pData); }

int CMemOperation::Eof() { return m_position == m_size ? -1 : 0; }

int CMemOperation::GetChar() {
    unsigned char byte = 0;
    // The byte is unsigned, so 0xFF comes back as 255 and stays distinct from the -1 for no data.
    return Read(&byte, 1, 1) == 1 ? byte : -1;
}

int CMemOperation::GetPos(std::uint64_t* position) {
    if (position)
        *position = m_position;
    return 0;
}

char* CMemOperation::GetString(char* buffer, unsigned count) {
    if (!buffer || m_position >= m_size || count == 0)
        return nullptr;
    const std::uint32_t available = m_size - m_position;
    const std::uint32_t limit = count < available ? count : available;
    std::uint32_t copied = 0;
    while (copied < limit) {
        const unsigned char byte = m_pData[m_position + copied];
        buffer[copied] = static_cast<char>(byte);
        if (byte == '\n') {
            // The newline is copied but stays unread, as the stream has always done.
            m_position += copied;
            return buffer;
        }
        ++copied;
    }
    m_position += copied;
    return buffer;
}

bool CMemOperation::Open() {
    m_position = 0;
    return true;
}

int CMemOperation::PutChar(int value) {
    Write(&value, sizeof(value), 1);
    return 0;
}

int CMemOperation::PutString(const char* text) {
    // The text goes in without its terminating null.
    if (text)
        Write(text, 1, static_cast<unsigned>(std::strlen(text)));
    return 0;
}

unsigned CMemOperation::Read(void* destination, unsigned itemSize, unsigned itemCount) {
    if (!destination || m_position >= m_size)
        return 0;
    // The product is formed in 64 bits so that it cannot wrap. The result counts bytes, not items
    // as fread does: three items of 4 bytes with 10 left copy 10 and return 10.
    std::uint64_t wanted = static_cast<std::uint64_t>(itemSize) * itemCount;
    const std::uint32_t available = m_size - m_position;
    if (wanted > available)
        wanted = available;
    const auto count = static_cast<std::uint32_t>(wanted);
    std::memcpy(destination, m_pData + m_position, count);
    m_position += count;
    return count;
}

int CMemOperation::Seek(long offset, int origin) {
    if (offset >= 0) {
        const auto step = static_cast<std::uint32_t>(offset);
        switch (origin) {
        case 0: m_position = step; return 0;
        case 1: m_position += step; return 0;
        case 2: m_position = m_size + step; return 0;
        default: return -1;
        }
    }
    // Widened before negating, because the smallest long has no positive counterpart in its own
    // type.
    const std::uint32_t back = static_cast<std::uint32_t>(-(static_cast<long long>(offset)));
    if (origin == 1) {
        if (back < m_position) {
            m_position -= back;
            return 0;
        }
        return -1;
    }
    // With 10 bytes held, an offset of -3 gives position 7. A step back that is not smaller than
    // the size returns -1 and puts the position at 0, whereas a refused step from the current
    // position leaves it alone.
    if (origin == 2) {
        if (back < m_size) {
            m_position = m_size - back;
            return 0;
        }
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

unsigned CMemOperation::Write(const void* source, unsigned itemSize, unsigned itemCount) {
    const std::uint64_t wanted = static_cast<std::uint64_t>(itemSize) * itemCount;
    if (wanted == 0 || !source)
        return 0;
    // A position behind the data is pulled back to its end, so no gap arises. With size 10 and
    // position 8, four bytes overwrite two and append two, making the size 12.
    const std::uint32_t start = m_position < m_size ? m_position : m_size;
    const std::uint64_t end = start + wanted;
    if (end > 0xFFFFFFFFull)
        return 0;
    if (end > m_size) {
        // The size is raised only after Grow succeeds, so a failed allocation leaves data, size
        // and position as they were.
        if (!Grow(static_cast<std::uint32_t>(end)))
            return 0;
        m_size = static_cast<std::uint32_t>(end);
    }
    std::memcpy(m_pData + start, source, static_cast<std::size_t>(wanted));
    m_position = static_cast<std::uint32_t>(end);
    return static_cast<unsigned>(wanted);
}

void CMemOperation::Rewind() { m_position = 0; }

bool CMemOperation::Grow(std::uint32_t neededSize) {
    if (neededSize <= m_capacity)
        return true;
    if (!m_pData) {
        const std::uint32_t capacity = m_growStep > neededSize ? m_growStep : neededSize;
        m_pData = static_cast<unsigned char*>(std::calloc(capacity, 1));
        if (!m_pData)
            return false;
        m_capacity = capacity;
        return true;
    }
    // Small steps: an eighth of the data held, between 4 and 1024 bytes.
    std::uint32_t step = m_growStep;
    if (step == 0) {
        step = m_size / 8;
        if (step < 4)
            step = 4;
        if (step > 1024)
            step = 1024;
    }
    // With 100 bytes held and full, the step is 12: a need of 101 gives capacity 112, while a need
    // of 200 exceeds that and is taken exactly. The sum is 64-bit so that the limit below can
    // catch it.
    std::uint64_t capacity = static_cast<std::uint64_t>(m_capacity) + step;
    if (capacity < neededSize)
        capacity = neededSize;
    if (capacity > 0xFFFFFFFFull)
        capacity = 0xFFFFFFFFull;
    auto* grown = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(capacity), 1));
    if (!grown)
        return false;
    // The old block is freed only after its data has been copied; earlier pointers into it are
    // invalid from then on.
    std::memcpy(grown, m_pData, m_size);
    std::free(m_pData);
    m_pData = grown;
    m_capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

}  // namespace Nurv
}  // namespace MemFileOperation
