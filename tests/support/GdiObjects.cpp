#include "GdiObjects.h"

#include "WineHost.h"

#include <windows.h>
#include <winternl.h>

#include <cstdint>

namespace TestSupport {

namespace {

// One entry of Wine's GDI handle table (the layout of 64-bit Windows, which Wine keeps for 32-bit
// programs too); a free entry has type 0.
struct WineGdiHandleEntry {
    std::uint64_t object;
    ULONG owner;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    std::uint64_t userPointer;
};
static_assert(sizeof(WineGdiHandleEntry) == 24, "Wine's GDI handle entry");
const int kWineGdiHandles = 0x10000;

int WineGdiObjects() {
#ifdef _WIN64
    const std::size_t tableOffset = 0xF8;
#else
    const std::size_t tableOffset = 0x94;
#endif
    // PEB::GdiSharedHandleTable: the table lives in this process and is only read.
    const BYTE* peb = reinterpret_cast<const BYTE*>(NtCurrentTeb()->ProcessEnvironmentBlock);
    const auto* table = *reinterpret_cast<const WineGdiHandleEntry* const*>(peb + tableOffset);
    if (!table) return -1;
    int used = 0;
    for (int i = 0; i < kWineGdiHandles; ++i) used += table[i].type != 0;
    return used;
}

}  // namespace

int GdiObjectsOfProcess() {
    const DWORD count = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    if (count) return static_cast<int>(count);
    return RunsUnderWine() ? WineGdiObjects() : -1;
}

}  // namespace TestSupport
