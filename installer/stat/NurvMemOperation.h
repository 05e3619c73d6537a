// The installer plug-in's own in-memory byte stream: the same operations as the tools library's
// stream (stdio-like, odd corners included: PutChar writes all four bytes of its int, GetString
// leaves an ending newline unread and adds no NUL), but it grows in small steps, as a plug-in
// that only ever holds a report and a short reply should, and it can start from a copy of bytes.
// Not thread-safe; a failed growth makes Write return 0.
//
// It lives in an inline namespace of its own so that it never clashes with the tools library's
// class of the same name when both are linked into one module.
#pragma once

#include <cstdint>

#include "tools/ToolsInterface.h"

namespace MemFileOperation {
inline namespace Nurv {

class CMemOperation : public ToolsInterface::IMemFileOperation {
public:
    CMemOperation() = default;
    // A stream holding a copy of the bytes (allocated at exactly that size), positioned at 0.
    CMemOperation(const void* bytes, std::uint32_t length);
    ~CMemOperation() override;
    CMemOperation(const CMemOperation&) = delete;
    CMemOperation& operator=(const CMemOperation&) = delete;

    bool IsDiskFile() override { return false; }
    bool Close() override { return true; }
    int Eof() override;
    int GetChar() override;
    int GetPos(std::uint64_t* position) override;
    char* GetString(char* buffer, unsigned count) override;
    bool Open() override;
    int PutChar(int value) override;
    int PutString(const char* text) override;
    unsigned Read(void* destination, unsigned itemSize, unsigned itemCount) override;
    int Seek(long offset, int origin) override;
    int SetPos(const std::uint64_t* position) override;
    long Tell() override;
    unsigned Write(const void* source, unsigned itemSize, unsigned itemCount) override;
    void Rewind() override;

    const unsigned char* Data() const { return m_pData; }
    std::uint32_t Size() const { return m_size; }

    std::uint32_t CapacityForTesting() const { return m_capacity; }

private:
    bool Grow(std::uint32_t neededSize);

    unsigned char* m_pData = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_growStep = 0;
    std::uint32_t m_position = 0;
};

}  // namespace Nurv
}  // namespace MemFileOperation
