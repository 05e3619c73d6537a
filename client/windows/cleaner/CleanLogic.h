// The cleaner's work without a window: folder sizes that never follow a junction or link, the
// rule for which cache folder may be deleted, the texts of the result, and the processes whose
// working sets it empties (opened with only the rights the trim needs). Any thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Bytes of every file below the folder (UTF-16 path); links and junctions below it count as
// nothing and are not entered; a file that cannot be opened counts 0; a folder that cannot be
// listed has size 0.
unsigned long long GetFolderSize(const std::wstring& folder);
// Whole MiB, truncated.
int SizeInMiB(unsigned long long bytes);

// True when folder is an absolute path ("X:\...") strictly below localAppData, without "." or
// ".." parts, and no drive root: the only cache folder the cleaner deletes.
bool IsCacheFolderSafeToDelete(const std::wstring& folder, const std::wstring& localAppData);

// "已选择%d项清理类型".
std::wstring SelectedTypesText(int count);
// The result once a clean has ended, from the boxes' states and the two readings of each figure;
// "" when neither box is selected. A cache the clean left alone (cacheLeft: a folder it may not
// delete) is reported as not cleaned, not as 0 MB cleaned.
std::wstring CleanResultText(bool cache, bool memory, bool cacheLeft, int cacheBefore, int cacheAfter, int loadBefore,
                             int loadAfter);
// The memory figure's colour and tip: below 70 percent green "可用内存充足", else orange
// "可用内存较少".
DWORD MemoryLoadColor(int load);
const wchar_t* MemoryLoadTip(int load);

// The rights a process is opened with to empty its working set.
constexpr DWORD kTrimAccess = PROCESS_SET_QUOTA | PROCESS_QUERY_INFORMATION;
// Calls visit(process id, process handle) for each process of a Toolhelp snapshot that opens with
// kTrimAccess, until visit returns false; the handle is closed after the call. False when the
// snapshot could not be taken.
bool ForEachOpenableProcess(const std::function<bool(DWORD, HANDLE)>& visit);
// The processes ForEachOpenableProcess visits; 0 when the snapshot fails.
int CountOpenableProcesses();
// Enables "SeDebugPrivilege" in the process token, so that more processes open; false on failure.
bool EnableDebugPrivilege();
