// Enabling one privilege in this process's token (process-wide, stays in force).
#pragma once

#include <windows.h>

// Opens the process token with TOKEN_ADJUST_PRIVILEGES and TOKEN_QUERY, enables the named
// privilege ("SeShutdownPrivilege", "SeDebugPrivilege") and closes the token; true when the
// adjustment call succeeded.
bool EnableProcessPrivilege(const wchar_t* name);
