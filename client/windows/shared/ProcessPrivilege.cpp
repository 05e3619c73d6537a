#include "client/windows/shared/ProcessPrivilege.h"

#include "tools/system/ScopedHandle.h"

bool EnableProcessPrivilege(const wchar_t* name) {
    HANDLE opened = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened)) return false;
    CScopedKernelHandle token(opened);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool adjusted = false;
    if (::LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid))
        adjusted = ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr) != FALSE;
    return adjusted;
}
