// Main-window benchmark (prints figures, asserts nothing), two roads, each beside a bare Win32
// counterpart started the same way under the same Wine:
//   the tab road: from a game tab's creation to its host window embedded in the main window,
//     against a process that makes a window and sends one WM_COPYDATA back; beside them the
//     host's own start-up steps written in plain Win32 (PlainHostSteps.cpp), adopted the same
//     way, which shows what those steps cost by themselves;
//   the client's start: from starting Lantrel.exe to its login window shown with its page,
//     against a process that registers a class and shows a window of the login window's size;
//     beside them the client's steps up to the login page in plain Win32 (PlainLoginSteps.cpp).
// The programs mark their start-up steps into a file (KELVO_START_TRACE_FOR_TESTING), which
// gives the breakdown printed below each road. Also prints the memory of the client and of one
// tab host. Needs the service stand-in of the build and the browser stand-in of its prefix.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "BuildSettings.h"
#include "MessagePump.h"
#include "TestEnvironment.h"
#include "ToolkitForTests.h"
#include "tests/client/core/mainwnd/MainFrameForTests.h"
#include "client/core/login/LoginLogic.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/UserInfo.h"
#include "common/StartTrace.h"
#include "tools/http/SimpleHttpByCurl.h"
#include "tools/text/TextConvert.h"
#include "tools/text/UrlText.h"

namespace {

// Runs of each road; KELVO_BENCH_RUNS asks for more when the machine's figures wander.
int Runs() {
    wchar_t text[16] = {};
    const int asked = ::GetEnvironmentVariableW(L"KELVO_BENCH_RUNS", text, 16) ? _wtoi(text) : 0;
    return asked > 0 && asked <= 200 ? asked : 9;
}
const int kRuns = Runs();

using Bench::NowMs;

// Tests the end after every message, so the time of a road's end is not the time of whatever
// painting the same pump happens to run after it.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    TestSupport::PumpOptions loop = TestSupport::ToolkitPumpOptions();
    loop.checkAfterEachMessage = true;
    loop.sliceMs = 1;
    return TestSupport::PumpUntil(done, timeoutMs, loop);
}

using Bench::Median;

std::wstring ProgramFolder() { return TestEnv::ProgramFolder(); }

// Start-up marks -------------------------------------------------------------------------------

std::wstring TraceFile() { return ProgramFolder() + L"start-trace.txt"; }

struct TMark {
    DWORD pid;
    std::string name;
    double ms;
};

std::vector<TMark> ReadMarks() {
    std::vector<TMark> marks;
    std::ifstream in(WideToAnsi(TraceFile()));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TMark m = {};
        long long us = 0;
        if (fields >> m.pid >> m.name >> us) {
            m.ms = static_cast<double>(us) / 1000.0;
            marks.push_back(m);
        }
    }
    return marks;
}

// One measured start: the process, when it was started and when the road's end was seen.
struct TRun {
    DWORD pid;
    double start;
    double end;
    double gone;  // when the process was seen ended: Wine gives its id to later processes

    // A mark of this run's process, not of a later one with the same id.
    bool Owns(const TMark& m) const { return m.pid == pid && m.ms >= start && m.ms <= gone; }
};
const double kStillRunning = 1e300;

// A road that ends with a ready report ends when the report's send has returned in the
// reporting process: the receiver has embedded the window then, whatever this process's pump
// does before it looks again.
void EndAtReportAnswer(std::vector<TRun>& runs, const char* answeredMark) {
    const std::vector<TMark> marks = ReadMarks();
    for (TRun& run : runs)
        for (const TMark& m : marks)
            if (run.Owns(m) && m.name == answeredMark && m.ms < run.end) run.end = m.ms;
}

// Prints, for every mark of the runs' processes, the median time from the start and the median
// step from the mark before, in the order of the medians; then the road's end.
void PrintBreakdown(const char* title, const std::vector<TRun>& runs, const char* endName) {
    const std::vector<TMark> marks = ReadMarks();
    std::map<std::string, std::vector<double>> at;
    std::map<std::string, std::vector<double>> step;
    for (const TRun& run : runs) {
        std::vector<std::pair<double, std::string>> own;
        for (const TMark& m : marks)
            // The run's process, and this process's own marks while the run lasted.
            if (run.Owns(m) ||
                (m.pid == ::GetCurrentProcessId() && m.ms >= run.start && m.ms <= run.end))
                own.push_back({m.ms - run.start, m.name});
        std::sort(own.begin(), own.end());
        own.push_back({run.end - run.start, endName});
        double before = 0;
        for (const auto& m : own) {
            at[m.second].push_back(m.first);
            step[m.second].push_back(m.first - before);
            before = m.first;
        }
    }
    std::vector<std::pair<double, std::string>> order;
    for (const auto& a : at) order.push_back({Median(a.second), a.first});
    std::sort(order.begin(), order.end());
    std::printf("%s (median ms since the start | median step):\n", title);
    for (const auto& o : order)
        std::printf("  %-26s %7.1f | %+7.1f\n", o.second.c_str(), o.first, Median(step[o.second]));
}

bool StartProcess(const std::wstring& exe, const std::wstring& args, const std::wstring& folder,
                  PROCESS_INFORMATION& pi) {
    std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
    std::vector<wchar_t> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    STARTUPINFOW si = {sizeof(si)};
    pi = {};
    if (!::CreateProcessW(exe.c_str(), buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return false;
    ::CloseHandle(pi.hThread);
    MarkStartForTesting("bench-process-created");
    return true;
}

// The tab road, bare -----------------------------------------------------------------------------

// A plain window that adopts the child's window on its WM_COPYDATA.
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

HWND CreateBareParent() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BareProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BareEmbedParent";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, wc.lpszClassName, L"bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1180, 730, nullptr,
                             nullptr, wc.hInstance, nullptr);
}

void RunBareEmbed(const wchar_t* program, HWND parent, std::vector<TRun>& done) {
    g_bareChild = nullptr;
    PROCESS_INFORMATION pi;
    const double t0 = NowMs();
    if (!StartProcess(ProgramFolder() + program, std::to_wstring(reinterpret_cast<INT_PTR>(parent)), L"", pi))
        return;
    const bool embedded = PumpUntil([] { return g_bareChild != nullptr; }, 20000);
    const double end = NowMs();
    if (g_bareChild) ::PostMessageW(g_bareChild, WM_QUIT, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 5000);
    if (embedded) done.push_back({pi.dwProcessId, t0, end, NowMs()});
    ::CloseHandle(pi.hProcess);
}

// The client's start ------------------------------------------------------------------------------

DWORD ProcessOf(HWND hwnd) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

struct TPageSearch {
    HWND found;
};
BOOL CALLBACK FindPageWithContent(HWND hwnd, LPARAM lp) {
    wchar_t cls[64] = {};
    ::GetClassNameW(hwnd, cls, 64);
    // The browser stand-in's page window holds the page's controls once a page is laid out.
    if (wcscmp(cls, L"KelvoBrowserPage") == 0 && ::GetWindow(hwnd, GW_CHILD)) {
        reinterpret_cast<TPageSearch*>(lp)->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of the class in that process; with page, only once its browser page
// shows a page with controls.
HWND VisibleWindowOf(DWORD pid, const wchar_t* className, bool withPage) {
    HWND after = nullptr;
    while ((after = ::FindWindowExW(nullptr, after, className, nullptr)) != nullptr) {
        if (ProcessOf(after) != pid || !::IsWindowVisible(after)) continue;
        if (!withPage) return after;
        TPageSearch search = {nullptr};
        ::EnumChildWindows(after, FindPageWithContent, reinterpret_cast<LPARAM>(&search));
        if (search.found) return after;
    }
    return nullptr;
}

// Starts the program, waits for its window (see VisibleWindowOf), closes it and waits for the end.
void RunWindowStart(const std::wstring& exe, const std::wstring& args, const std::wstring& folder,
                    const wchar_t* className, bool withPage, std::vector<TRun>& done) {
    PROCESS_INFORMATION pi;
    const double t0 = NowMs();
    if (!StartProcess(exe, args, folder, pi)) return;
    HWND shown = nullptr;
    const bool seen =
        PumpUntil([&] { return (shown = VisibleWindowOf(pi.dwProcessId, className, withPage)) != nullptr; }, 20000);
    const double end = NowMs();
    if (shown) ::PostMessageW(shown, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 5000);
    if (seen) done.push_back({pi.dwProcessId, t0, end, NowMs()});
    ::CloseHandle(pi.hProcess);
}

// The tab road, client --------------------------------------------------------------------------

bool Login() {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
    HRSRC res = ::FindResourceW(nullptr, L"IDR_ZIPRES", L"ZIPRES");
    if (!res) return false;
    CPaintManagerUI::SetResourceZip(::LockResource(::LoadResource(nullptr, res)), ::SizeofResource(nullptr, res));
    std::string page;
    CSimpleHttpByCurl http;
    http.Get(std::string(BuildSettings::kServiceBase) + "/box/login/check?username=test&password=test", &page);
    size_t at = page.find("/box/login/handover?");
    if (at == std::string::npos) return false;
    size_t end = page.find_first_of("\"'<", at);
    return FetchUserInfo(std::string(BuildSettings::kServiceBase) + page.substr(at, end - at));
}

std::wstring GameUrl(int server, int run) {
    auto enc = [](const wchar_t* w) { return AnsiToWide(UrlEncodeUtf8(WideToAnsi(w))); };
    std::wstring sid = std::to_wstring(server);
    return std::wstring(BuildSettings::kServiceBaseW) + L"/game/play/1001/" + sid + L"/?ismicroclient=yes&gname=" +
           enc(L"烈焰传奇") + L"&sname=" + enc((L"双线" + sid + L"区").c_str()) + L"&gid=1001&sid=" + sid +
           L"&username=bench" + std::to_wstring(run);
}

// The game-address request that the main window makes while a new tab's host starts.
double GameUrlRequestMs() {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        std::string reply;
        CSimpleHttpByCurl http;
        const double t0 = NowMs();
        http.Get(std::string(BuildSettings::kServiceBase) + "/box/login/geturlbygid?gid=1001", &reply);
        times.push_back(NowMs() - t0);
    }
    return Median(times);
}

SIZE_T WorkingSetOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS pmc = {sizeof(pmc)};
    return ::GetProcessMemoryInfo(process, &pmc, sizeof(pmc)) ? pmc.WorkingSetSize : 0;
}
SIZE_T PrivateOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS pmc = {sizeof(pmc)};
    return ::GetProcessMemoryInfo(process, &pmc, sizeof(pmc)) ? pmc.PagefileUsage : 0;
}

double Ends(const std::vector<TRun>& runs) {
    std::vector<double> v;
    for (const TRun& r : runs) v.push_back(r.end - r.start);
    return Median(v);
}

// The programs' own share: from the end of each process's load (its first static constructor) to
// the road's end, which leaves out what the starting side does before and during CreateProcess.
double FromMark(const std::vector<TRun>& runs, const char* mark) {
    const std::vector<TMark> marks = ReadMarks();
    std::vector<double> v;
    for (const TRun& r : runs)
        for (const TMark& m : marks)
            if (r.Owns(m) && m.name == mark) v.push_back(r.end - m.ms);
    return Median(v);
}

void PrintOwnShare(const std::vector<TRun>& own, const char* ownMark, const std::vector<TRun>& bare,
                   const char* bareMark) {
    const double o = FromMark(own, ownMark), b = FromMark(bare, bareMark);
    std::printf("from the process's load to the end (median): bare %.1f ms, client %.1f ms, ratio %.2f\n", b, o,
                b > 0 ? o / b : 0.0);
}

void PrintRatio(const char* what, const std::vector<TRun>& own, const char* bareWhat, const std::vector<TRun>& bare) {
    const double o = Ends(own), b = Ends(bare);
    std::printf("runs: %d bare, %d client\n", static_cast<int>(bare.size()), static_cast<int>(own.size()));
    std::printf("%s (median): %.1f ms\n", bareWhat, b);
    std::printf("%s (median): %.1f ms\n", what, o);
    std::printf("ratio client / bare: %.2f\n", b > 0 ? o / b : 0.0);
}

}  // namespace

int wmain() {
    ::DeleteFileW(TraceFile().c_str());
    ::SetEnvironmentVariableW(L"KELVO_START_TRACE_FOR_TESTING", TraceFile().c_str());
    ::OleInitialize(nullptr);

    // Bare and own runs take turns, so a change of the machine's load meets both alike. The
    // client's start goes first, before this process makes windows of the client's classes.
    const std::wstring clientFolder = ProgramFolder() + L"..\\..\\client\\";
    const std::wstring loginPage = L"\"" + LoginPageUrl(false) + L"\"";
    std::vector<TRun> bareStart, plainStart, clientStart;
    for (int i = 0; i < kRuns; ++i) {
        RunWindowStart(ProgramFolder() + L"bare_login_window.exe", L"", L"", L"BareLoginWnd", false, bareStart);
        RunWindowStart(ProgramFolder() + L"plain_login_steps.exe", loginPage, L"", L"PlainLoginWnd", true,
                       plainStart);
        RunWindowStart(clientFolder + L"Lantrel.exe", L"", clientFolder, WindowIds::kLogin.className, true,
                       clientStart);
    }

    if (!Login()) {
        std::printf("login at the service stand-in failed\n");
        return 1;
    }
    PrepareMainFrameStartForTesting(L"mainwnd_bench.exe");
    CMainFrameWnd* frame = new CMainFrameWnd;
    HWND main = frame->Create(nullptr, WindowIds::kMainFrame.title, WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              WS_EX_STATICEDGE | WS_EX_APPWINDOW);
    if (!main) return 1;
    PumpUntil([] { return false; }, 1500);
    const double gameUrlMs = GameUrlRequestMs();
    const HWND bareParent = CreateBareParent();
    std::vector<TRun> bare, plain, client;
    for (int i = 0; i < kRuns; ++i) {
        RunBareEmbed(L"bare_embed_child.exe", bareParent, bare);
        RunBareEmbed(L"plain_host_steps.exe", bareParent, plain);
        size_t before = frame->GameTabs().size();
        double t0 = NowMs();
        frame->OpenGameTab(GameUrl(1 + i % 2, i));
        MarkStartForTesting("client-tab-opened");
        if (frame->GameTabs().size() != before + 1) break;
        size_t index = before;
        if (PumpUntil([&] { return frame->GameTabs()[index].hostWnd != nullptr; }, 20000))
            client.push_back({ProcessOf(frame->GameTabs()[index].hostWnd), t0, NowMs(), kStillRunning});
    }
    SIZE_T clientWs = WorkingSetOf(::GetCurrentProcess());
    SIZE_T clientPriv = PrivateOf(::GetCurrentProcess());
    SIZE_T hostWs = 0, hostPriv = 0;
    if (!frame->GameTabs().empty() && frame->GameTabs()[0].hostWnd) {
        if (HANDLE h = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE,
                                     ProcessOf(frame->GameTabs()[0].hostWnd))) {
            hostWs = WorkingSetOf(h);
            hostPriv = PrivateOf(h);
            ::CloseHandle(h);
        }
    }

    ::DestroyWindow(bareParent);

    EndAtReportAnswer(bare, "bare-ready-answered");
    EndAtReportAnswer(plain, "plain-ready-answered");
    EndAtReportAnswer(client, "host-ready-answered");
    std::printf("== tab road\n");
    PrintRatio("tab created to host embedded", client, "bare start-window-copydata", bare);
    const double plainMs = Ends(plain), bareMs = Ends(bare);
    std::printf("the host's steps in plain Win32, browser made but not placed (median): %.1f ms, ratio to bare %.2f\n",
                plainMs, bareMs > 0 ? plainMs / bareMs : 0.0);
    PrintOwnShare(client, "host-static-init", bare, "bare-static-init");
    std::printf("game-address request, made while the host starts (median): %.1f ms\n", gameUrlMs);
    PrintBreakdown("bare", bare, "bare-embedded");
    PrintBreakdown("plain host steps", plain, "plain-embedded");
    PrintBreakdown("tab host", client, "host-embedded");
    std::printf("client memory: working set %.1f MiB, private %.1f MiB (with %d tabs open)\n", clientWs / 1048576.0,
                clientPriv / 1048576.0, static_cast<int>(frame->GameTabs().size()));
    std::printf("one host memory: working set %.1f MiB, private %.1f MiB\n", hostWs / 1048576.0, hostPriv / 1048576.0);

    std::printf("== client start\n");
    PrintRatio("start to login window shown with its page", clientStart, "bare start to window shown", bareStart);
    const double plainStartMs = Ends(plainStart), bareStartMs = Ends(bareStart);
    std::printf("the client's steps in plain Win32, the page in a plain window (median): %.1f ms, ratio to bare %.2f\n",
                plainStartMs, bareStartMs > 0 ? plainStartMs / bareStartMs : 0.0);
    PrintOwnShare(clientStart, "client-static-init", bareStart, "bare-static-init");
    PrintBreakdown("bare", bareStart, "bare-shown-seen");
    PrintBreakdown("plain client steps", plainStart, "plain-shown-seen");
    PrintBreakdown("client", clientStart, "login-shown-seen");

    ::PostMessageW(main, WM_CLOSE, 0, 0);
    PumpUntil([&] { return !::IsWindow(main); }, 10000);
    return 0;
}
