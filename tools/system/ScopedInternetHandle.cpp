// WinINet's close, apart from WinHTTP's: their headers cannot meet in one file.
#include "tools/system/ScopedHandle.h"

#include <wininet.h>

bool CInternetHandleTraits::Close(Handle h) noexcept {
    return ::InternetCloseHandle(h) != FALSE;
}
