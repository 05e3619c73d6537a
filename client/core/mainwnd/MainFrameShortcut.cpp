// The main window's desktop shortcuts and the start steps that open a page or count: the
// first-run guide, the --shortcut option, the first-login page and the run count. All on the UI
// thread; the requests are synchronous.
#include "client/core/mainwnd/MainFrameWnd.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "BuildSettings.h"
#include "client/core/ClientMessageBox.h"
#include "client/core/config/ConfigStore.h"
#include "client/core/mainwnd/DesktopShortcut.h"
#include "client/core/JsonReply.h"
#include "client/core/ProductNames.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/core/mainwnd/MainWindowFeatures.h"
#include "json/json.h"
#include "tools/TextTools.h"
#include "tools/cmdline/cmdline.h"
#include "tools/http/LibcurlDownloader.h"
#include "tools/http/SimpleHttpByCurl.h"
#include "tools/system/RegistryTools.h"

namespace {

constexpr char kDownloadUserAgent[] =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/46.0.2490.86 Safari/537.36";
constexpr long kIconTotalSeconds = 10;

const wchar_t* g_commandLineForTesting = nullptr;
const wchar_t* g_desktopFolderForTesting = nullptr;

std::vector<std::string> OwnArguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(g_commandLineForTesting ? g_commandLineForTesting : ::GetCommandLineW(), &count);
    if (!argv) return args;
    for (int i = 0; i < count; ++i) args.push_back(WideToAnsi(argv[i] ? argv[i] : L""));
    ::LocalFree(argv);
    return args;
}

// A name that would end the quoted option value or one of its parts early.
bool BreaksShortcutValue(const std::wstring& text) { return text.find_first_of(L"\"|") != std::wstring::npos; }

std::string JsonText(const Json::Value& root, const char* name) {
    const Json::Value* value = JsonMember(root, name);
    return value && value->isString() ? value->asString() : std::string();
}

// Fetches the game's icon into iconFile; leaves no file when the address or the transfer fails
// or gives nothing, so the next shortcut of the game asks again.
void FetchGameIcon(const std::wstring& gameId, const std::wstring& iconFile) {
    std::string reply;
    CSimpleHttpByCurl http;
    const std::string request =
        std::string(BuildSettings::kServiceBase) + "/box/login/geticobygid?gid=" + UrlEncode(WideToAnsi(gameId));
    std::string address;
    Json::Value root;
    if (http.Get(request, &reply) == 0 && ParseJsonText(reply, root) && root.isObject()) address = JsonText(root, "ico");
    if (address.empty()) return;
    const std::string path = WideToAnsi(iconFile);
    {
        CLibcurlCallbackEx quiet;
        CLibcurlDownloader downloader;
        if (!downloader.m_pCurl) return;
        curl_easy_setopt(downloader.m_pCurl, CURLOPT_USERAGENT, kDownloadUserAgent);
        curl_easy_setopt(downloader.m_pCurl, CURLOPT_CONNECTTIMEOUT, 2L);
        curl_easy_setopt(downloader.m_pCurl, CURLOPT_TIMEOUT, kIconTotalSeconds);
        downloader.m_pCallback = &quiet;
        downloader.FetchToFile(address.c_str(), path.c_str());
    }
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (::GetFileAttributesExW(iconFile.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow == 0 &&
        data.nFileSizeHigh == 0)
        ::DeleteFileW(iconFile.c_str());
}

}  // namespace

void CMainFrameWnd::SetCommandLineForTesting(const wchar_t* commandLine) { g_commandLineForTesting = commandLine; }
void CMainFrameWnd::SetDesktopFolderForTesting(const wchar_t* folder) { g_desktopFolderForTesting = folder; }

void CMainFrameWnd::ShowGuideIfNeeded() {
    bool seen = false;
    if (m_pConfig) {
        CConfigStore::CLock lock(*m_pConfig);
        seen = m_pConfig->Document().GetBool("Guide", false);
    }
    if (seen) return;
    if (IMainWindowFeatures* features = MainWindowFeatures()) features->ShowGuide(m_hWnd, m_pConfig);
}

void CMainFrameWnd::CreateDesktopShortcut() {
    const int index = GetSelectedGameTab();
    if (index < 0) return;
    const TGameTabInfo& record = m_gameTabs.Records()[index];
    const std::wstring gameId = AnsiToWide(record.gid);
    const std::wstring serverId = AnsiToWide(record.sid);
    const std::wstring tabText = record.tab ? record.tab->GetText().Str() : std::wstring();
    std::wstring gameName, serverName, userName;
    SplitTabText(tabText, &gameName, &serverName, &userName);
    const std::wstring linkName = ShortcutLinkName(tabText);

    const std::wstring desktop = g_desktopFolderForTesting ? g_desktopFolderForTesting : GetDesktopFolder();
    if (desktop.empty() || m_shortcutIconFolder.empty()) return;
    // Names from the service become a file name and parts of a quoted option: nothing is written
    // for one that cannot be either.
    if (!IsPlainFileNamePart(gameId) || !IsPlainFileNamePart(linkName)) return;
    for (const std::wstring* part : std::initializer_list<const std::wstring*>{&gameName, &serverName, &userName, &serverId})
        if (BreaksShortcutValue(*part)) return;

    const std::wstring iconFile = m_shortcutIconFolder + gameId + L".ico";
    if (!::PathFileExistsW(iconFile.c_str())) FetchGameIcon(gameId, iconFile);

    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring target = L"\"" + std::wstring(program) + L"\"";
    const std::wstring linkFile = desktop + L"\\" + linkName + L".lnk";
    const std::wstring arguments = ShortcutArguments(gameId, serverId, gameName, serverName, userName);
    if (SUCCEEDED(CreateShellLink(target, linkFile, iconFile, arguments)))
        ShowMessageBox(m_hWnd, L"桌面图标创建成功！", L"提示", MB_ICONINFORMATION);
}

void CMainFrameWnd::HandleShortcutOption() {
    cmdline::parser parser;
    parser.add<std::string>("shortcut", 0, "game shortcut", false, "");
    // An unknown option or a missing value ends the process here (code 1; "help": code 0).
    parser.parse_check(OwnArguments());
    const std::string page =
        ShortcutPageAddress(BuildSettings::kServiceBase, ParseShortcutValue(parser.get<std::string>("shortcut")),
                            g_userInfo.username);
    if (!page.empty()) OpenGameUrl(page);
}

void CMainFrameWnd::OpenFirstLoginPage() {
    if (!CheckFirstLogin()) return;
    const std::string gid = WideToAnsi(ReadInstallGid());
    if (gid.empty()) return;
    std::string reply;
    CSimpleHttpByCurl http;
    if (http.Get(std::string(BuildSettings::kServiceBase) + "/box/welcome/getKaifuUrl?gid=" + gid, &reply) != 0)
        return;
    const std::string page = FirstLoginPageFromReply(reply);
    if (!page.empty()) OpenGameUrl(page + "&username=" + g_userInfo.username);
}

void CMainFrameWnd::IncrementRunCount() {
    DWORD count = 0;
    if (!RegReadDword(HKEY_CURRENT_USER, ProductNames::kRegistryKey, L"RunCount", count)) count = 0;
    RegWriteDword(HKEY_CURRENT_USER, ProductNames::kRegistryKey, L"RunCount", count + 1);
}
