// Small helpers of the configuration-store tests: a temporary product folder and raw file access.
#pragma once

#include <windows.h>

#include <string>

#include "TestEnvironment.h"
#include "tools/ScopedHandle.h"

namespace ConfigTest {

inline void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    CScopedFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (find) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring full = folder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find.Get(), &data));
    }
    RemoveDirectoryW(folder.c_str());
}

inline bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    CScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    if (!file) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

inline bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    CScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    return ok;
}

// A fresh temporary folder with the product folder path inside it (not yet created).
class CTempProfile {
public:
    CTempProfile() : m_base(TestEnv::MakeTempFolder(L"kelvo_cfg")) {
        m_productFolder = m_base + L"Kelvo游戏盒子";
        m_configPath = m_productFolder + L"\\config.xml";
    }
    ~CTempProfile() {
        std::wstring base = m_base;
        while (!base.empty() && base.back() == L'\\') base.pop_back();
        RemoveTree(base);
    }
    const std::wstring& Base() const { return m_base; }
    const std::wstring& ProductFolder() const { return m_productFolder; }
    const std::wstring& ConfigPath() const { return m_configPath; }
    // Writes config.xml with the given content (making the product folder).
    bool WriteConfig(const std::string& content) const {
        CreateDirectoryW(m_productFolder.c_str(), nullptr);
        return WriteBytes(m_configPath, content);
    }

private:
    std::wstring m_base;
    std::wstring m_productFolder;
    std::wstring m_configPath;
};

}  // namespace ConfigTest
