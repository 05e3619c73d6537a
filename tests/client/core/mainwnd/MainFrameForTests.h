// What a test that makes the real main window in its own process sets first: the program's front
// and features of the main window are installed, the start options the main window reads are not
// the test program's own, and the first-run guide (modal at the main window's start) counts as
// seen.
#pragma once

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <string>

#include "ServiceLog.h"
#include "SkinForTests.h"
#include "TestEnvironment.h"
#include "client/app/MainWindowParts.h"
#include "client/core/config/ConfigStore.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/UserInfo.h"
#include "tools/text/TextConvert.h"
#include "tools/text/UrlText.h"

inline void PrepareMainFrameStartForTesting(const wchar_t* programName) {
    InstallMainWindowParts();
    CMainFrameWnd::SetCommandLineForTesting(programName);
    CConfigStore& store = CConfigStore::Instance();
    CConfigStore::CLock lock(store);
    store.Document().SetBool("Guide", true);
    store.Document().Save();
}

// What else the main window's end-to-end suites share: the client's start-up before its main
// window, the main window made as the client makes it, and game addresses as the hall writes
// them.
namespace MainFrameForTests {

// COM, the skin archive of the program, the start options of the program named programName and
// a completed login (the stand-in's player "test", through the user-data request).
inline bool SetUpClient(const wchar_t* programName) {
    ::OleInitialize(nullptr);
    if (!TestSupport::UseSkinArchiveFromResource()) return false;
    PrepareMainFrameStartForTesting(programName);
    const std::string handover = TestSupport::LoginHandoverUrl("test", "test");
    return !handover.empty() && FetchUserInfo(handover);
}

// The main window as the client makes it after a login, shown; then `settle` pumps. Null when
// its window could not be made (its object is gone then).
inline CMainFrameWnd* OpenMainFrame(HWND* window, void (*settle)(DWORD)) {
    auto* frame = new CMainFrameWnd;
    *window = frame->Create(nullptr, WindowIds::kMainFrame.title, WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                            WS_EX_STATICEDGE | WS_EX_APPWINDOW);
    if (!*window) return nullptr;
    frame->ShowWindow(true);
    settle(300);
    return frame;
}

// The game page address as the hall writes it, for any user name.
inline std::wstring GameUrl(const std::wstring& gid, const std::wstring& sid, const std::wstring& gname,
                            const std::wstring& sname, const std::wstring& user) {
    auto enc = [](const std::wstring& w) { return AnsiToWide(UrlEncodeUtf8(WideToAnsi(w))); };
    return AnsiToWide(TestEnv::ServiceBase()) + L"/game/play/" + gid + L"/" + sid + L"/?ismicroclient=yes&gname=" +
           enc(gname) + L"&sname=" + enc(sname) + L"&gid=" + gid + L"&sid=" + sid + L"&username=" + enc(user);
}

}  // namespace MainFrameForTests
