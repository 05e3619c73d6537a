#include "client/core/config/AtomicFile.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "tools/system/ScopedHandle.h"

namespace {

std::wstring ParentFolder(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

bool CreateFolderPath(const std::wstring& folder) {
    if (folder.empty()) return false;
    std::wstring trimmed = folder;
    while (trimmed.size() > 1 && (trimmed.back() == L'\\' || trimmed.back() == L'/')) trimmed.pop_back();
    if (IsFolder(trimmed)) return true;
    // A drive root ("C:") or a share root that does not exist cannot be made.
    if (trimmed.size() <= 2 && trimmed.size() >= 1 && trimmed.back() == L':') return false;
    const std::wstring parent = ParentFolder(trimmed);
    if (!parent.empty() && parent != trimmed && !CreateFolderPath(parent)) return false;
    if (CreateDirectoryW(trimmed.c_str(), nullptr)) return true;
    return IsFolder(trimmed);  // made by someone else meanwhile
}

bool ReplaceFileAtomically(const std::wstring& path, const std::string& bytes) {
    const std::wstring folder = ParentFolder(path);
    if (!folder.empty() && !CreateFolderPath(folder)) return false;

    const std::wstring temp = path + L".tmp";
    {
        CScopedFileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        const bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
        if (!file.Close() || !written) {
            DeleteFileW(temp.c_str());
            return false;
        }
    }
    if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

EReadResult ReadWholeFile(const std::wstring& path, std::string& bytes, unsigned long long maxBytes) {
    CScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? EReadResult::Absent
                                                                                : EReadResult::ReadFailed;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > maxBytes || size.QuadPart > 0x7FFFFFFF)
        return EReadResult::ReadFailed;
    std::string data;
    try {
        data.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return EReadResult::ReadFailed;
    }
    size_t done = 0;
    while (done < data.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), &data[done], static_cast<DWORD>(data.size() - done), &read, nullptr))
            return EReadResult::ReadFailed;
        if (read == 0) break;
        done += read;
    }
    data.resize(done);
    bytes.swap(data);
    return EReadResult::Read;
}
