// Finding running processes by their program's file name, as a test sees them: the processes a
// product started without handing the test a handle (tab hosts, an update's installer).
#pragma once

#include <windows.h>

#include <vector>

namespace TestSupport {

// Ids of the running processes whose program has that file name (compared without case), of any
// parent.
std::vector<DWORD> RunningProcesses(const wchar_t* exeName);

// The same, only the children of this process.
std::vector<DWORD> RunningChildProcesses(const wchar_t* exeName);

}  // namespace TestSupport
