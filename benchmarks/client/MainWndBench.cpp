// Main-window benchmark (prints figures, asserts nothing): the time from a game tab's creation
// to its host window embedded in the main window, beside a bare Win32 program that starts a
// process which makes a window and sends one WM_COPYDATA back (both under the same Wine), and
// the memory of the client and of one tab host. Needs the service stand-in of the build.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "PlainWindow.h"
#include "ServiceLog.h"
#include "SkinForTests.h"
#include "TestEnvironment.h"
#include "ToolkitForTests.h"
#include "client/core/MainFrameWnd.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/BrowserTabUI.h"
#include "tools/text/TextConvert.h"
#include "tools/text/UrlText.h"

namespace {

double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// The client's loop, with a short wait between batches so the figures are not rounded up to it.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    TestSupport::PumpOptions loop = TestSupport::ToolkitPumpOptions();
    loop.sliceMs = 5;
    return TestSupport::PumpUntil(done, timeoutMs, loop);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Bare: a plain window that adopts the child's window on its WM_COPYDATA.
HWND g_bareChild = nullptr;
LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        HWND child = reinterpret_cast<HWND>(wParam);
        ::SetWindowLongW(child, GWL_STYLE, (::GetWindowLongW(child, GWL_STYLE) & 0x3F33FFFF) | WS_CHILD);
        ::SetParent(child, hwnd);
        ::MoveWindow(child, 2, 70, 1176, 634, TRUE);
        g_bareChild = child;
        return TRUE;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::vector<double> RunBare(int runs) {
    HWND parent = TestSupport::CreatePlainWindow(L"BareEmbedParent", BareProc, L"bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                 0, 0, 1180, 730);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        g_bareChild = nullptr;
        std::wstring cmd = L"\"" + TestEnv::ProgramFolder() + L"bare_embed_child.exe\" " +
                           std::to_wstring(reinterpret_cast<INT_PTR>(parent));
        std::vector<wchar_t> buf(cmd.begin(), cmd.end());
        buf.push_back(0);
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        double t0 = NowMs();
        if (!::CreateProcessW(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) break;
        ::CloseHandle(pi.hThread);
        if (PumpUntil([] { return g_bareChild != nullptr; }, 20000)) times.push_back(NowMs() - t0);
        if (g_bareChild) ::PostMessageW(g_bareChild, WM_QUIT, 0, 0);
        ::WaitForSingleObject(pi.hProcess, 5000);
        ::CloseHandle(pi.hProcess);
    }
    ::DestroyWindow(parent);
    return times;
}

bool Login() {
    if (!TestSupport::UseSkinArchiveFromResource()) return false;
    const std::string handover = TestSupport::LoginHandoverUrl("test", "test");
    return !handover.empty() && FetchUserInfo(handover);
}

std::wstring GameUrl(int server, int run) {
    auto enc = [](const wchar_t* w) { return AnsiToWide(UrlEncodeUtf8(WideToAnsi(w))); };
    std::wstring sid = std::to_wstring(server);
    return std::wstring(BuildSettings::kServiceBaseW) + L"/game/play/1001/" + sid + L"/?ismicroclient=yes&gname=" +
           enc(L"烈焰传奇") + L"&sname=" + enc((L"双线" + sid + L"区").c_str()) + L"&gid=1001&sid=" + sid +
           L"&username=bench" + std::to_wstring(run);
}

SIZE_T WorkingSetOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS pmc = {sizeof(pmc)};
    return ::GetProcessMemoryInfo(process, &pmc, sizeof(pmc)) ? pmc.WorkingSetSize : 0;
}
SIZE_T PrivateOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS pmc = {sizeof(pmc)};
    return ::GetProcessMemoryInfo(process, &pmc, sizeof(pmc)) ? pmc.PagefileUsage : 0;
}

}  // namespace

int wmain() {
    const int runs = 5;
    ::OleInitialize(nullptr);
    std::vector<double> bare = RunBare(runs);
    if (!Login()) {
        std::printf("login at the service stand-in failed\n");
        return 1;
    }
    CMainFrameWnd* frame = new CMainFrameWnd;
    HWND main = frame->Create(nullptr, WindowIds::kMainFrame.title, WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              WS_EX_STATICEDGE | WS_EX_APPWINDOW);
    if (!main) return 1;
    PumpUntil([] { return false; }, 1500);
    std::vector<double> client;
    for (int i = 0; i < runs; ++i) {
        size_t before = frame->GameTabs().size();
        double t0 = NowMs();
        frame->OpenGameTab(GameUrl(1 + i % 2, i));
        if (frame->GameTabs().size() != before + 1) break;
        size_t index = before;
        if (PumpUntil([&] { return frame->GameTabs()[index].hostWnd != nullptr; }, 20000))
            client.push_back(NowMs() - t0);
    }
    SIZE_T clientWs = WorkingSetOf(::GetCurrentProcess());
    SIZE_T clientPriv = PrivateOf(::GetCurrentProcess());
    SIZE_T hostWs = 0, hostPriv = 0;
    if (!frame->GameTabs().empty() && frame->GameTabs()[0].hostWnd) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(frame->GameTabs()[0].hostWnd, &pid);
        if (HANDLE h = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid)) {
            hostWs = WorkingSetOf(h);
            hostPriv = PrivateOf(h);
            ::CloseHandle(h);
        }
    }
    double b = Median(bare), c = Median(client);
    std::printf("runs: %d bare, %d client\n", static_cast<int>(bare.size()), static_cast<int>(client.size()));
    std::printf("bare start-window-copydata (median): %.1f ms\n", b);
    std::printf("tab created to host embedded (median): %.1f ms\n", c);
    std::printf("ratio client / bare: %.2f\n", b > 0 ? c / b : 0.0);
    std::printf("client memory: working set %.1f MiB, private %.1f MiB (with %d tabs open)\n", clientWs / 1048576.0,
                clientPriv / 1048576.0, static_cast<int>(frame->GameTabs().size()));
    std::printf("one host memory: working set %.1f MiB, private %.1f MiB\n", hostWs / 1048576.0, hostPriv / 1048576.0);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    PumpUntil([&] { return !::IsWindow(main); }, 10000);
    return 0;
}
