#include "client/windows/cleaner/CleanLogic.h"

#include <tlhelp32.h>

#include "client/windows/shared/ProcessPrivilege.h"
#include "tools/TextTools.h"
#include "tools/system/ScopedHandle.h"

namespace {

bool IsDriveAbsolute(const std::wstring& path) {
    return path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
}

bool HasDotPart(const std::wstring& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring part = path.substr(start, end - start);
        if (part == L"." || part == L"..") return true;
        start = end + 1;
    }
    return false;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

std::wstring WithoutTrailingSlashes(std::wstring path) {
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

}  // namespace

unsigned long long GetFolderSize(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    CScopedFindHandle find(::FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
    if (!find) return 0;
    unsigned long long total = 0;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        // A link or junction points elsewhere: what it points to is not this folder's.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        const std::wstring path = folder + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            total += GetFolderSize(path);
            continue;
        }
        CScopedFileHandle file(
            ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file) continue;
        LARGE_INTEGER size = {};
        if (::GetFileSizeEx(file.Get(), &size)) total += static_cast<unsigned long long>(size.QuadPart);
    } while (::FindNextFileW(find.Get(), &entry));
    return total;
}

int SizeInMiB(unsigned long long bytes) { return static_cast<int>(bytes / 1048576ULL); }

bool IsCacheFolderSafeToDelete(const std::wstring& folder, const std::wstring& localAppData) {
    if (!IsDriveAbsolute(folder) || !IsDriveAbsolute(localAppData)) return false;
    if (HasDotPart(folder) || folder.find(L'/') != std::wstring::npos) return false;
    const std::wstring path = Lower(WithoutTrailingSlashes(folder));
    const std::wstring base = Lower(WithoutTrailingSlashes(localAppData));
    if (path.size() <= 3) return false;  // a drive root
    return path.size() > base.size() + 1 && path.compare(0, base.size(), base) == 0 && path[base.size()] == L'\\';
}

std::wstring SelectedTypesText(int count) { return FormatWString(L"已选择%d项清理类型", count); }

std::wstring CleanResultText(bool cache, bool memory, bool cacheLeft, int cacheBefore, int cacheAfter, int loadBefore,
                             int loadAfter) {
    if (cache && memory && cacheLeft) return FormatWString(L"缓存未清理，增加%d%%可用内存", loadBefore - loadAfter);
    if (cache && memory)
        return FormatWString(L"已清理%dMB缓存，增加%d%%可用内存", cacheBefore - cacheAfter, loadBefore - loadAfter);
    if (memory) return FormatWString(L"增加了%d%%可用内存", loadBefore - loadAfter);
    if (cache && cacheLeft) return L"缓存未清理";
    if (cache) return FormatWString(L"已清理%dMB缓存", cacheBefore - cacheAfter);
    return std::wstring();
}

DWORD MemoryLoadColor(int load) { return load < 70 ? 0xFF65BA04 : 0xFFFA7025; }
const wchar_t* MemoryLoadTip(int load) { return load < 70 ? L"可用内存充足" : L"可用内存较少"; }

bool ForEachOpenableProcess(const std::function<bool(DWORD, HANDLE)>& visit) {
    CScopedFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        CScopedKernelHandle process(::OpenProcess(kTrimAccess, FALSE, entry.th32ProcessID));
        if (!process) continue;
        if (!visit(entry.th32ProcessID, process.Get())) break;
    }
    return true;
}

int CountOpenableProcesses() {
    int count = 0;
    ForEachOpenableProcess([&count](DWORD, HANDLE) {
        ++count;
        return true;
    });
    return count;
}

bool EnableDebugPrivilege() { return EnableProcessPrivilege(L"SeDebugPrivilege"); }
