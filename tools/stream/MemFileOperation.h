// CMemOperation: the in-memory byte stream that HTTP transfers write their bodies into. It
// mirrors the buffered file functions closely, including their odd corners (PutChar writes all
// four bytes of its int; GetString leaves an ending newline unread and adds no NUL). It is not
// thread-safe and never reports an error state; a failed growth makes Write return 0.
// Two growth rules exist: the proportional one suits response bodies of any size; small steps
// suit streams that only ever hold a short report or reply (the installer plug-in's).
#pragma once

#include <cstdint>

#include "tools/ToolsInterface.h"

namespace MemFileOperation {

class CMemOperation : public ToolsInterface::IMemFileOperation {
public:
    enum class Growth { Proportional, SmallSteps };

    explicit CMemOperation(Growth growth = Growth::Proportional) : m_growth(growth) {}
    // A stream holding a copy of the bytes (allocated at exactly that size), positioned at 0.
    CMemOperation(const void* bytes, std::uint32_t length, Growth growth = Growth::Proportional);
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

    // The bytes written so far (null before the first write) and their count.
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
    Growth m_growth = Growth::Proportional;
};

}  // namespace MemFileOperation
