#include "client/core/mainwnd/DesktopShortcut.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "client/core/JsonReply.h"
#include "common/HostCommandLine.h"
#include "tools/TextTools.h"
#include "tools/disk/DeviceNames.h"
#include "tools/system/ScopedHandle.h"

namespace {

const wchar_t kShortcutDescription[] = L"Kelvo游戏快捷方式";

template <typename T>
class CComRelease {
public:
    explicit CComRelease(T* p = nullptr) : m_p(p) {}
    ~CComRelease() {
        if (m_p) m_p->Release();
    }
    CComRelease(const CComRelease&) = delete;
    CComRelease& operator=(const CComRelease&) = delete;
    T** Out() { return &m_p; }
    T* operator->() const { return m_p; }

private:
    T* m_p;
};

// True when the folder holds a file (not a folder) of that name. For a device name the system
// answers with an entry named after the device alone, which does not count.
bool IsFileInItsFolder(const std::wstring& path) {
    WIN32_FIND_DATAW found = {};
    if (!CScopedFindHandle(::FindFirstFileW(path.c_str(), &found))) return false;
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ::lstrcmpiW(found.cFileName, name.c_str()) == 0;
}

}  // namespace

void SplitTabText(const std::wstring& tabText, std::wstring* gameName, std::wstring* serverName,
                  std::wstring* userName) {
    const size_t first = tabText.find(L'-');
    if (first == std::wstring::npos) {
        *gameName = tabText;
        return;
    }
    const size_t last = tabText.rfind(L'-');
    *gameName = tabText.substr(0, first);
    *serverName = first == last ? std::wstring() : tabText.substr(first + 1, last - first - 1);
    *userName = tabText.substr(last + 1);
}

std::wstring ShortcutLinkName(const std::wstring& tabText) {
    const size_t last = tabText.rfind(L'-');
    return last == std::wstring::npos ? tabText : tabText.substr(0, last);
}

bool IsPlainFileNamePart(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t ch : name)
        if (ch < 0x20 || wcschr(L"\\/:*?\"<>|", ch)) return false;
    return !IsReservedDeviceName(name);
}

std::wstring ShortcutArguments(const std::wstring& gameId, const std::wstring& serverId,
                               const std::wstring& gameName, const std::wstring& serverName,
                               const std::wstring& userName) {
    const std::wstring value = FormatWString(L"gid=%s|sid=%s|gName=%s|sName=%s|user=%s||", gameId.c_str(),
                                             serverId.c_str(), gameName.c_str(), serverName.c_str(),
                                             userName.c_str());
    return L"--shortcut=\"" + EscapeQuotedArgument(value) + L"\"";
}

TShortcutGame ParseShortcutValue(const std::string& value) {
    TShortcutGame game;
    game.gameId = GetTextBetween(value, "gid=", "|");
    game.serverId = GetTextBetween(value, "sid=", "|");
    game.gameName = GetTextBetween(value, "gName=", "|");
    game.serverName = GetTextBetween(value, "sName=", "|");
    return game;
}

std::string ShortcutPageAddress(const std::string& serviceBase, const TShortcutGame& game,
                                const std::string& userName) {
    if (game.gameId.empty()) return std::string();
    // The ids come from a file anybody can edit: encoded, they stay path and query values
    // (numeric ids are unchanged).
    const std::string gid = UrlEncode(game.gameId);
    if (!game.serverId.empty()) {
        const std::string sid = UrlEncode(game.serverId);
        return serviceBase + FormatString("/game/play/%s/%s/?ismicroclient=yes&gname=%s&sname=%s&gid=%s&sid=%s&username=%s",
                                          gid.c_str(), sid.c_str(), UrlEncodeUtf8(game.gameName).c_str(),
                                          UrlEncodeUtf8(game.serverName).c_str(), gid.c_str(), sid.c_str(),
                                          userName.c_str());
    }
    return serviceBase + FormatString("/box/welcome/kaifu?gid=%s&gname=%s&username=%s", gid.c_str(),
                                      UrlEncodeUtf8(game.gameName).c_str(), userName.c_str());
}

std::string FirstLoginPageFromReply(const std::string& reply) {
    Json::Value root;
    if (!ParseJsonText(reply, root) || !root.isObject()) return std::string();
    int status = 0;
    if (JsonIntMember(root, "status", status) != EJsonInt::Read || status != 1) return std::string();
    const Json::Value* data = JsonMember(root, "data");
    return data && data->isString() ? UrlDecodeToAnsi(data->asString()) : std::string();
}

std::wstring GetDesktopFolder() {
    PIDLIST_ABSOLUTE location = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &location)) || !location) return std::wstring();
    wchar_t path[MAX_PATH] = {};
    const BOOL found = SHGetPathFromIDListW(location, path);
    CoTaskMemFree(location);
    return found ? std::wstring(path) : std::wstring();
}

HRESULT CreateShellLink(const std::wstring& target, const std::wstring& linkFile, const std::wstring& iconFile,
                        const std::wstring& arguments) {
    CComRelease<IShellLinkW> link;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(link.Out()));
    if (FAILED(hr)) return hr;
    link->SetPath(target.c_str());
    link->SetArguments(arguments.c_str());
    link->SetDescription(kShortcutDescription);
    link->SetIconLocation(iconFile.c_str(), 0);
    CComRelease<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()));
    if (FAILED(hr)) return hr;
    hr = file->Save(linkFile.c_str(), TRUE);
    if (SUCCEEDED(hr) && !IsFileInItsFolder(linkFile)) return E_FAIL;
    return hr;
}
