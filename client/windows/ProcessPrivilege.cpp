/*
 * Looks up the LUID of the named privilege on the local system and enables it in the process
 * token; a failed lookup skips the adjustment, and the token handle is closed either way.
 */
#include "client/windows/ProcessPrivilege.h"

bool EnableProcessPrivilege(const wchar_t* name) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool adjusted = false;
    if (::LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid))
        adjusted = ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) != FALSE;
    ::CloseHandle(token);
    return adjusted;
}
