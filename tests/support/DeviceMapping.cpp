/*
 * Points a device name at a file and takes success from the outcome: the constructor makes the
 * mapping, then polls until both names open the same file. Under Wine the mapping is a link
 * handled by host programs, elsewhere a DefineDosDeviceW definition. The destructor tells the two
 * apart by whether a link path was stored.
 */
#include "DeviceMapping.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>

#include "WineHost.h"
#include "tools/system/ScopedHandle.h"
#include "tools/text/TextConvert.h"

namespace TestSupport {

namespace {

constexpr DWORD kMappingWaitMs = 5000;

// The prefix's folder of device links.
std::string DosDevicesFolder() {
    // An empty WINEPREFIX counts as unset; with HOME unset too, the empty result makes the
    // constructor give up.
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix && *prefix) return std::string(prefix) + "/dosdevices";
    const char* home = std::getenv("HOME");
    return home ? std::string(home) + "/.wine/dosdevices" : std::string();
}

// Compares volume serial and file index, since the two paths differ as text. A path that cannot be
// opened matches nothing.
bool SameFile(const std::wstring& a, const std::wstring& b) {
    auto identity = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
        CScopedFileHandle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
        return file && ::GetFileInformationByHandle(file.Get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION first = {}, second = {};
    return identity(a, first) && identity(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// Waits until the device opens the file (or, with `mapped` false, no longer does).
bool WaitForMapping(const std::wstring& device, const std::wstring& file, bool mapped) {
    // Checks before the first sleep and once more at 5000 ms, so 101 checks at most.
    for (DWORD waited = 0;; waited += 50) {
        if (SameFile(L"\\\\.\\" + device, file) == mapped) return true;
        if (waited >= kMappingWaitMs) return false;
        ::Sleep(50);
    }
}

}  // namespace

CDeviceMappedToFile::CDeviceMappedToFile(const std::wstring& device, const std::wstring& file)
    : m_device(device), m_file(file) {
    if (RunsUnderWine()) {
        const std::string target = UnixPathOf(file);
        const std::string folder = DosDevicesFolder();
        if (target.empty() || folder.empty()) return;
        std::string name = WideToAnsi(device);
        // Wine looks device links up in lower case: LPT9 under prefix /tmp/p becomes
        // /tmp/p/dosdevices/lpt9.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Stored before ln starts, so the destructor removes the link even when the wait below
        // times out.
        m_unixLink = folder + "/" + name;
        if (!StartHostProgram("/bin/ln", {"-sfn", "--", target, m_unixLink})) return;
    } else if (!::DefineDosDeviceW(DDD_RAW_TARGET_PATH, device.c_str(), (L"\\??\\" + file).c_str())) {
        return;
    }
    m_mapped = WaitForMapping(m_device, m_file, true);
}

CDeviceMappedToFile::~CDeviceMappedToFile() {
    if (!m_unixLink.empty()) {
        if (StartHostProgram("/bin/rm", {"-f", "--", m_unixLink})) WaitForMapping(m_device, m_file, false);
    } else if (m_mapped) {
        ::DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_RAW_TARGET_PATH | DDD_EXACT_MATCH_ON_REMOVE, m_device.c_str(),
                           (L"\\??\\" + m_file).c_str());
    }
}

}  // namespace TestSupport
