// WinHTTP's close, apart from WinINet's: their headers cannot meet in one file.
#include "tools/system/ScopedHandle.h"

#include <winhttp.h>

bool CWinHttpHandleTraits::Close(Handle h) noexcept {
    return ::WinHttpCloseHandle(h) != FALSE;
}
