// The update window in this process with the client's skin, against update offers of the service
// stand-in made for this program's own version (its version resource says 0.9.0.7), so that other
// clients running at the same time never meet them. The installer start is recorded by the
// starter seam, except in the cases that start the installer for real with the product's own
// starter: under Wine "runas" asks nobody.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "MessagePump.h"
#include "ProcessSearch.h"
#include "ServiceLog.h"
#include "SkinForTests.h"
#include "WindowPicture.h"
#include "WindowSearch.h"
#include "common/WindowMessages.h"
#include "client/core/ConfigStore.h"
#include "client/windows/UpdateLogic.h"
#include "client/windows/UpdateWnd.h"
#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"

namespace {

using TestSupport::PumpUntil;

// Goes into the offers as for_version. It has to be the number in the version resource, or the
// window's check would not meet them.
constexpr char kOwnVersion[] = "0.9.0.7";

// Gives the test the window's controls; the window still frees itself when destroyed.
class CTestUpdateWnd : public CUpdateWnd {
public:
    CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
};

// One call of the starter seam. writableMeanwhile starts as true, the failing value, so a case
// passes only when RecordStart has really probed the file.
struct TStart {
    std::wstring verb, file, parameters;
    bool writableMeanwhile = true;
};
std::vector<TStart> g_starts;

// Takes the place of the product's starter and notes the request without running anything. The
// window is told that the start worked, but gets a null process handle.
bool RecordStart(const wchar_t* verb, const std::wstring& file, const std::wstring& parameters, HANDLE* process) {
    TStart start{verb, file, parameters};
    // Nobody may change the checked file until the installer runs.
    CScopedFileHandle writer(CreateFileW(file.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
    // The probe shares reading, writing and deleting itself, so what stops it is another open
    // handle that denies write sharing: the lock expected on the installer at this moment.
    start.writableMeanwhile = writer.IsValid();
    writer.Reset();
    g_starts.push_back(start);
    *process = nullptr;
    return true;
}

std::wstring AppDataFolder() {
    wchar_t path[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, TRUE);
    return path;
}
std::wstring UpdateFolder() { return AppDataFolder() + L"\\Kelvo游戏盒子\\Update\\"; }

// The window's client area as a bitmap file beside the test program, for a person to look at.
void SavePicture(HWND window, const wchar_t* fileName) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    TestSupport::WindowPicture(window).SaveBeside(fileName);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Binary mode keeps each byte as stored, so installers can be compared whole. A file that cannot
// be opened reads as empty, which the wait for the .args file takes as not ready.
std::string ReadAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the test installer wrote beside itself: "name=[value]" lines in the system code page.
std::map<std::string, std::string> ReadInstallerFindings(const std::wstring& path) {
    std::map<std::string, std::string> values;
    std::istringstream lines(ReadAll(path));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find("=[");
        // For Dir=[ab] the mark is at 3 and the length is 8, so the name takes 3 characters and
        // the value starts at 5 with 8 - 3 - 3 = 2. An empty line has no mark, so back() is not
        // reached for it. A name met twice keeps its last value.
        if (equals != std::string::npos && line.back() == ']')
            values[line.substr(0, equals)] = line.substr(equals + 2, line.size() - equals - 3);
    }
    return values;
}

// Sets the store's "AutoRun" in this process only (never saved: other test programs share the
// file) and puts the previous value back when it goes.
class CAutoRunForThisTest {
public:
    // Reads the old value and sets the new one under one lock, which ends with the constructor, so
    // the store is free while the test runs.
    explicit CAutoRunForThisTest(bool flag) {
        CConfigStore& store = CConfigStore::Instance();
        CConfigStore::CLock lock(store);
        m_previous = store.Document().GetBool("AutoRun", false);
        store.Document().SetBool("AutoRun", flag);
    }
    ~CAutoRunForThisTest() {
        CConfigStore& store = CConfigStore::Instance();
        CConfigStore::CLock lock(store);
        store.Document().SetBool("AutoRun", m_previous);
    }

private:
    bool m_previous = false;
};

std::string JsonText(const std::wstring& text) {
    // Conversion comes before escaping: in UTF-8 a quote or backslash byte never lies inside a
    // longer character, while in some Chinese code pages a backslash byte can be the second half
    // of one. The name ..\a.exe becomes ..\\a.exe.
    std::string utf8 = AnsiToUtf8(WideToAnsi(text)), out;
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The offer this program's version check gets.
void Offer(const std::wstring& file, const char* payload, int status = 200, const char* version = "9.9.9.9") {
    // status and payload travel inside the offer and decide how the later download goes; storing
    // the offer itself must give 200. A failed ASSERT leaves only this function, not the calling
    // test.
    const std::string body = std::string("{\"NewVersion\": \"") + version +
                             "\", \"UpdateLog\": \"1. 新功能<br>2. 修复问题\", \"file\": \"" + JsonText(file) +
                             "\", \"payload\": \"" + payload + "\", \"status\": " + std::to_string(status) +
                             ", \"for_version\": \"" + kOwnVersion + "\"}";
    std::string reply;
    ASSERT_EQ(TestSupport::StandInRequest("POST", "/standin/update", body, &reply), 200) << reply;
}

class UpdateWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        OleInitialize(nullptr);
        TestSupport::UseSkinArchiveFromResource();
    }
    static void TearDownTestSuite() { OleUninitialize(); }
    void SetUp() override {
        g_starts.clear();
        CUpdateWnd::SetInstallerStarterForTesting(&RecordStart);
    }
    void TearDown() override {
        // Several cases leave their window open. It goes, with its last messages pumped, before
        // the starter seam is reset, so the next case starts without it.
        for (HWND w : TestSupport::TopLevelWindows(WindowIds::kUpdate.className, nullptr)) DestroyWindow(w);
        TestSupport::Pump(50);
        CUpdateWnd::SetInstallerStarterForTesting(nullptr);
    }

    CTestUpdateWnd* Open() {
        // The window deletes itself when destroyed, so the pointer is good only while the HWND
        // lives. ASSERT would need a function returning void, hence EXPECT.
        auto* window = new CTestUpdateWnd;
        EXPECT_NE(window->Create(nullptr, WindowIds::kUpdate.title,
                                 WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                                 WS_EX_STATICEDGE | WS_EX_APPWINDOW),
                  nullptr);
        return window;
    }
    static bool Shows(CTestUpdateWnd* window, const wchar_t* panel) {
        CControlUI* control = window->Find(panel);
        return control && control->IsVisible();
    }
    static void Click(CTestUpdateWnd* window, const wchar_t* name) {
        CControlUI* control = window->Find(name);
        ASSERT_NE(control, nullptr) << name;
        control->Activate();
    }
    static std::wstring ErrorText(CTestUpdateWnd* window) {
        return window->Find(L"UpdateErrorText") ? window->Find(L"UpdateErrorText")->GetText().Str() : L"";
    }
    // Downloads the offered installer; true when the window reached "UpdateFinish".
    static bool Download(CTestUpdateWnd* window) {
        Click(window, L"updatebtn");
        // Waits for either panel, so a failure ends the wait before the 20 seconds are up. The
        // second check tells them apart: a timeout and UpdateError both give false.
        return PumpUntil([&]() { return Shows(window, L"UpdateFinish") || Shows(window, L"UpdateError"); }, 20000) &&
               Shows(window, L"UpdateFinish");
    }
};

TEST_F(UpdateWindow, NoNewerVersion_ShowsTheLatestVersionPanel) {
    Offer(L"KelvoSetup.exe", "", 200, "0.9.0.1");
    CTestUpdateWnd* window = Open();
    EXPECT_TRUE(Shows(window, L"NoUpdate"));
    SavePicture(window->GetHWND(), L"update-latest.bmp");
    EXPECT_FALSE(Shows(window, L"NeedUpdate"));
}

TEST_F(UpdateWindow, SignedInstaller_IsDownloadedUnderItsNameAndStartedElevatedOnce) {
    const std::wstring name = L"Kelvo游戏盒子 安装包 9.9.9.9.exe";
    const std::wstring path = UpdateFolder() + name;
    DeleteFileW(path.c_str());
    Offer(name, "installer-good.exe");
    CTestUpdateWnd* window = Open();
    ASSERT_TRUE(Shows(window, L"NeedUpdate"));
    EXPECT_EQ(window->Find(L"NewVersion")->GetText(), CDuiString(L"9.9.9.9"));
    EXPECT_EQ(window->Find(L"UpdateInfoText")->GetText(), CDuiString(L"1. 新功能<br>2. 修复问题"));
    SavePicture(window->GetHWND(), L"update-new-version.bmp");

    ASSERT_TRUE(Download(window)) << ErrorText(window);
    EXPECT_EQ(ReadAll(path), ReadAll(TestEnv::ProgramFolder() + L"installer-good.exe"));
    EXPECT_FALSE(Exists(path + L".part"));
    EXPECT_EQ(static_cast<CProgressUI*>(window->Find(L"UpdatingProgress"))->GetValue(), 100);
    SavePicture(window->GetHWND(), L"update-finished.bmp");

    // Two presses in a row, with no pumping between them, must give one start.
    Click(window, L"ReRunBtn");
    Click(window, L"ReRunBtn");
    ASSERT_EQ(g_starts.size(), 1u);
    EXPECT_EQ(g_starts[0].verb, L"runas");
    EXPECT_EQ(g_starts[0].file, path);
    EXPECT_EQ(g_starts[0].parameters, L"/S /Dir=\"" + GetExeDirectory() + L"\" /AutoRun=0");
    EXPECT_FALSE(g_starts[0].writableMeanwhile);
    EXPECT_TRUE(IsWindow(window->GetHWND())) << "the window stays open";
    DeleteFileW(path.c_str());
}

// The product's own starter: under Wine "runas" starts the program without asking.
TEST_F(UpdateWindow, SignedInstaller_RealStartGetsTheUpdatesOptions) {
    // SetUp has put the recorder in; null brings the product's starter back for this case.
    CUpdateWnd::SetInstallerStarterForTesting(nullptr);
    const std::wstring path = UpdateFolder() + L"KelvoSetup-real.exe";
    const std::wstring args = path + L".args";
    DeleteFileW(path.c_str());
    DeleteFileW(args.c_str());
    Offer(L"KelvoSetup-real.exe", "installer-good.exe");
    CTestUpdateWnd* window = Open();
    ASSERT_TRUE(Download(window)) << ErrorText(window);
    Click(window, L"ReRunBtn");
    EXPECT_FALSE(Shows(window, L"UpdateError")) << ErrorText(window);
    ASSERT_TRUE(PumpUntil([&]() { return Exists(args) && !ReadAll(args).empty(); }, 20000));
    const std::string line = ReadAll(args);
    // The file holds UTF-16 text: its bytes are read as wchar_t, so 200 bytes give 100 characters.
    // The options are searched for, not compared, as the line may hold more.
    const std::wstring started(reinterpret_cast<const wchar_t*>(line.data()), line.size() / sizeof(wchar_t));
    const std::wstring options = L"/S /Dir=\"" + GetExeDirectory() + L"\" /AutoRun=0";
    EXPECT_NE(started.find(options), std::wstring::npos) << WideToAnsi(started);
    // Windows does not delete a program file that still runs; the pause gives the installer time
    // to end.
    TestSupport::Pump(300);
    DeleteFileW(args.c_str());
    DeleteFileW(path.c_str());
}

// The test installer built with makensis around our Pelmor and signed like the fixtures, started
// by the product's own starter: it writes what Pelmor read out of its command line, and whether it
// runs silently, beside itself ("pelmor-values.txt") and ends without installing anything.
TEST_F(UpdateWindow, SignedNsisInstaller_ReadsTheClientsOptionsThroughPelmor) {
    CUpdateWnd::SetInstallerStarterForTesting(nullptr);
    const wchar_t kName[] = L"KelvoSetup-nsis.exe";
    const std::wstring path = UpdateFolder() + kName;
    const std::wstring findings = UpdateFolder() + L"pelmor-values.txt";
    const std::string programFolder = WideToAnsi(GetExeDirectory());
    // The folder ends in a backslash, so on the command line a backslash stands right before the
    // closing quote, which the usual C argument rules take for a quote within the text. The case
    // checks that the installer still reads the whole folder and AutoRun apart.
    ASSERT_EQ(programFolder.back(), '\\');
    for (bool autoRun : {true, false}) {
        SCOPED_TRACE(autoRun ? "AutoRun set" : "AutoRun not set");
        // Lives for one pass: the former value is back before the next one, and also when an
        // ASSERT leaves the test early.
        CAutoRunForThisTest setting(autoRun);
        DeleteFileW(path.c_str());
        DeleteFileW(findings.c_str());
        Offer(kName, "installer-nsis-values.exe");
        CTestUpdateWnd* window = Open();
        ASSERT_TRUE(Download(window)) << ErrorText(window);
        Click(window, L"ReRunBtn");
        ASSERT_FALSE(Shows(window, L"UpdateError")) << ErrorText(window);
        // The installer has finished once its findings exist and no process of its name runs.
        ASSERT_TRUE(PumpUntil([&]() { return Exists(findings) && TestSupport::RunningProcesses(kName).empty(); },
                              30000));
        std::map<std::string, std::string> read = ReadInstallerFindings(findings);
        // operator[] gives an empty text for a name the installer did not write, so a missing
        // value fails the comparison instead of throwing.
        EXPECT_EQ(read["Dir"], programFolder) << read["cmdline"];
        EXPECT_EQ(read["AutoRun"], autoRun ? "1" : "0") << read["cmdline"];
        EXPECT_EQ(read["silent"], "1") << read["cmdline"];
        DestroyWindow(window->GetHWND());
        DeleteFileW(findings.c_str());
        DeleteFileW(path.c_str());
    }
}

TEST_F(UpdateWindow, InstallerThatFailsItsCheck_IsDeletedAndNeverStarted) {
    const char* payloads[] = {"installer-tampered.exe", "installer-unsigned.exe", "installer-other.exe"};
    for (const char* payload : payloads) {
        const std::wstring name = L"KelvoSetup-" + AnsiToWide(payload);
        Offer(name, payload);
        CTestUpdateWnd* window = Open();
        // These payloads arrive complete, so the download succeeds and the file is there. The
        // check comes when ReRunBtn is pressed: nothing starts and the file is gone.
        ASSERT_TRUE(Download(window)) << payload;
        ASSERT_TRUE(Exists(UpdateFolder() + name)) << payload;
        Click(window, L"ReRunBtn");
        EXPECT_TRUE(g_starts.empty()) << payload;
        EXPECT_TRUE(Shows(window, L"UpdateError")) << payload;
        EXPECT_EQ(ErrorText(window), kUpdateRefusedText) << payload;
        SavePicture(window->GetHWND(), L"update-refused.bmp");
        EXPECT_FALSE(Exists(UpdateFolder() + name)) << payload;
        DestroyWindow(window->GetHWND());
    }
}

TEST_F(UpdateWindow, DownloadWithoutAWholeInstaller_ShowsAnErrorAndLeavesNoFile) {
    const int statuses[] = {404, 204, 302};
    for (int status : statuses) {
        const std::wstring name = L"KelvoSetup-status-" + std::to_wstring(status) + L".exe";
        Offer(name, "installer-good.exe", status);
        CTestUpdateWnd* window = Open();
        // The payload is the good installer, so the status alone makes the download fail. A
        // timeout would give false too; the text below shows that the window reported the failure.
        EXPECT_FALSE(Download(window)) << status;
        EXPECT_EQ(ErrorText(window), kUpdateDownloadFailedText) << status;
        EXPECT_FALSE(Exists(UpdateFolder() + name)) << status;
        EXPECT_FALSE(Exists(UpdateFolder() + name + L".part")) << status;
        DestroyWindow(window->GetHWND());
    }
}

TEST_F(UpdateWindow, NameThatIsNoPlainExeFileName_IsRefusedBeforeAnythingIsWritten) {
    // A canary where "..\..\" out of the Update folder would lead.
    const std::wstring canary = AppDataFolder() + L"\\canary-update.exe";
    { std::ofstream(canary.c_str(), std::ios::binary) << "canary"; }
    // The Update folder lies two levels below the application data folder, so the first name
    // points at the canary. CON is a device name whatever its extension, Windows drops a trailing
    // dot, and C:canary.exe is relative to the current folder of drive C.
    const wchar_t* names[] = {L"..\\..\\canary-update.exe", L"CON.exe", L"KelvoSetup.exe.", L"KelvoSetup.msi",
                              L"C:canary.exe"};
    for (const wchar_t* name : names) {
        Offer(name, "installer-good.exe");
        CTestUpdateWnd* window = Open();
        // Taken before the press, so the count below covers only requests made after it.
        const long long since = TestSupport::LogSequence();
        Click(window, L"updatebtn");
        EXPECT_TRUE(Shows(window, L"UpdateError")) << name;
        EXPECT_EQ(ErrorText(window), kUpdateBadNameText) << name;
        TestSupport::Pump(300);
        std::string log;
        TestSupport::StandInRequest("GET", "/__log/count?prefix=/box/update/download/&since=" + std::to_string(since), "", &log);
        EXPECT_EQ(log, "0") << name;
        DestroyWindow(window->GetHWND());
    }
    EXPECT_EQ(ReadAll(canary), "canary");
    DeleteFileW(canary.c_str());
}

TEST_F(UpdateWindow, WindowClosedDuringADownload_LeavesItRunningAndANewWindowWaits) {
    const std::wstring name = L"KelvoSetup-slow.exe";
    const std::wstring path = UpdateFolder() + name;
    DeleteFileW(path.c_str());
    Offer(name, "installer-good.exe");
    std::string reply;
    TestSupport::StandInRequest("POST", "/__fault",
                        "{\"path\": \"/box/update/download/*\", \"mode\": \"delay\", \"seconds\": 2, \"count\": 1}",
                        &reply);
    CTestUpdateWnd* first = Open();
    Click(first, L"updatebtn");
    // The fault holds the download back for 2 seconds, so after 200 ms it still runs while the
    // window is pictured and closed.
    TestSupport::Pump(200);
    SavePicture(first->GetHWND(), L"update-downloading.bmp");
    HWND firstHwnd = first->GetHWND();
    PostMessageW(firstHwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&]() { return !IsWindow(firstHwnd); }, 5000));

    CTestUpdateWnd* second = Open();
    ASSERT_TRUE(Shows(second, L"NeedUpdate"));
    Click(second, L"updatebtn");
    EXPECT_EQ(ErrorText(second), kUpdateBusyText);
    // The first download still ends with the whole installer in place.
    EXPECT_TRUE(PumpUntil([&]() { return Exists(path); }, 15000));
    // Compared as soon as the name exists, so the file must get its final name only when it is
    // whole.
    EXPECT_EQ(ReadAll(path), ReadAll(TestEnv::ProgramFolder() + L"installer-good.exe"));
    DeleteFileW(path.c_str());
}

}  // namespace
