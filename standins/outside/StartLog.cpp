/*
 * Builds one escaped line from a program name and the process's own arguments and appends it to a
 * log. AppendStart drives the work: it passes each part through EscapeForLog, which converts to
 * UTF-8 before escaping, then takes the directory from LogFolder and writes the finished line.
 * Nothing is kept between calls.
 */
#include "StartLog.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "tools/system/ScopedHandle.h"

namespace OutsideStandin {

namespace {

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    // The first call only measures. Since the length is passed explicitly, n counts no terminating
    // null and out gets exactly n bytes.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

}  // namespace

std::wstring LogFolder() {
    wchar_t buf[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(L"KELVO_STANDIN_LOG_DIR", buf, ARRAYSIZE(buf));
    // On success n leaves out the null, but for a short buffer it is the size needed, hence the
    // upper check. An unset or empty variable gives 0 and falls through to the program's folder.
    if (n > 0 && n < ARRAYSIZE(buf)) return WithBackslash(std::wstring(buf, n));
    n = GetModuleFileNameW(nullptr, buf, ARRAYSIZE(buf));
    if (n == 0 || n >= ARRAYSIZE(buf)) return std::wstring();
    std::wstring path(buf, n);
    size_t slash = path.find_last_of(L"\\/");
    // Keeping the separator lets the caller append a name directly: C:\a\b.exe gives C:\a\.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::string EscapeForLog(const std::wstring& text) {
    std::string in = ToUtf8(text), out;
    // Going byte by byte is enough, because UTF-8 bytes of non-ASCII characters are 0x80 or above
    // and cannot equal one of these cases.
    for (char c : in) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

bool AppendStart(const wchar_t* logName, const wchar_t* program) {
    std::string line = EscapeForLog(program);
    int argc = 0;
    // The arguments as the program itself would split them (the real programs use the same rules).
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv) {
        // Starts at 1 because argv[0] is the program path, whose place the program parameter has
        // already taken.
        for (int i = 1; i < argc; ++i) {
            line += '\t';
            line += EscapeForLog(argv[i]);
        }
        LocalFree(argv);
    }
    line += '\n';

    std::wstring path = LogFolder() + logName;
    // FILE_APPEND_DATA without FILE_WRITE_DATA makes the write land at the current end of the
    // file, even when another process has just added a line.
    CScopedFileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // One write per start, so starts of several processes never interleave inside a line.
    DWORD written = 0;
    return WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
           written == line.size();
}

}  // namespace OutsideStandin
