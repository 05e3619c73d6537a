// The update window in this process with the client's skin, against update offers of the service
// stand-in made for this program's own version (its version resource says 0.9.0.7), so that other
// clients running at the same time never meet them. The installer start is recorded by the
// starter seam, except in the cases that start the installer for real with the product's own
// starter: under Wine "runas" asks nobody.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
#include "client/core/config/ConfigStore.h"
#include "client/windows/update/UpdateLogic.h"
#include "client/windows/update/UpdateWnd.h"
#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"

namespace {

using TestSupport::PumpUntil;

// Sent with every offer as "for_version". It has to equal the version in this program's resource,
// or the window's version check would not be given the offer.
constexpr char kOwnVersion[] = "0.9.0.7";

// Gives the test the window's controls; the window still frees itself when destroyed.
class CTestUpdateWnd : public CUpdateWnd {
public:
    CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
};

// One call of the installer starter. writableMeanwhile starts as true, the failing value, so that
// it turns false only through the probe in RecordStart.
struct TStart {
    std::wstring verb, file, parameters;
    bool writableMeanwhile = true;
};
std::vector<TStart> g_starts;

// Takes the place of the product's starter: it notes the call, starts nothing, and reports success
// with a null process handle. The probe shares everything itself, so on an existing file it fails
// when another open handle denies writing, as the update's handle should while the installer
// starts.
bool RecordStart(const wchar_t* verb, const std::wstring& file, const std::wstring& parameters, HANDLE* process) {
    TStart start{verb, file, parameters};
    // Nobody may change the checked file until the installer runs.
    CScopedFileHandle writer(CreateFileW(file.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
    start.writableMeanwhile = writer.IsValid();
    // The probe is closed before returning, so that it can't disturb what the window does with the
    // file next.
    writer.Reset();
    g_starts.push_back(start);
    *process = nullptr;
    return true;
}

std::wstring AppDataFolder() {
    wchar_t path[MAX_PATH] = {};
    // TRUE creates the folder when it does not exist yet. If the call fails, the path stays empty.
    SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, TRUE);
    return path;
}
// Ends in a backslash; callers append the file name directly.
std::wstring UpdateFolder() { return AppDataFolder() + L"\\Kelvo游戏盒子\\Update\\"; }

// The window's client area as a bitmap file beside the test program, for a person to look at.
void SavePicture(HWND window, const wchar_t* fileName) {
    // Paints at once instead of waiting for the next WM_PAINT, so that the picture shows the state
    // just reached.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    TestSupport::WindowPicture(window).SaveBeside(fileName);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file that can't be opened, because it does not exist or is held without sharing, reads as an
// empty text.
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
        // The file is read in binary mode, so a CR stays at the line's end and would hide the
        // closing bracket from the test below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // In "Dir=[C:\k\]" the sign is at 3 and the line has 11 characters, so the value starts at
        // 5 and is 11 - 3 - 3 = 5 long: "C:\k\". Lines of another form are skipped, and a name
        // that comes twice keeps its last value.
        const size_t equals = line.find("=[");
        if (equals != std::string::npos && line.back() == ']')
            values[line.substr(0, equals)] = line.substr(equals + 2, line.size() - equals - 3);
    }
    return values;
}

// Sets the store's "AutoRun" in this process only (never saved: other test programs share the
// file) and puts the previous value back when it goes.
class CAutoRunForThisTest {
public:
    explicit CAutoRunForThisTest(bool flag) {
        CConfigStore& store = CConfigStore::Instance();
        // Held over both the read and the write, so that nobody using the lock can change the flag
        // in between. A flag that was not in the store reads as false and is later put back as
        // false.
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

// Escapes quotes and backslashes for a JSON string, which is enough for the file names used here.
// This is done on the UTF-8 text, where no byte of a longer character can look like a backslash;
// in a code page such as GBK the second byte of a character can.
std::string JsonText(const std::wstring& text) {
    std::string utf8 = AnsiToUtf8(WideToAnsi(text)), out;
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The offer this program's version check gets.
void Offer(const std::wstring& file, const char* payload, int status = 200, const char* version = "9.9.9.9") {
    // file is the name in the offered address, payload the fixture whose bytes are served, and
    // status the reply to the download, not to the version check. The default version is higher
    // than this program's, so it counts as an update.
    const std::string body = std::string("{\"NewVersion\": \"") + version +
                             "\", \"UpdateLog\": \"1. 新功能<br>2. 修复问题\", \"file\": \"" + JsonText(file) +
                             "\", \"payload\": \"" + payload + "\", \"status\": " + std::to_string(status) +
                             ", \"for_version\": \"" + kOwnVersion + "\"}";
    std::string reply;
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on
    // without its offer.
    ASSERT_EQ(TestSupport::StandInRequest("POST", "/standin/update", body, &reply), 200) << reply;
}

// Every case makes its offer first, then opens the window, whose panels show the result of the
// version check as soon as it is created. From there the case clicks controls by name and pumps
// messages until the expected panel, file or end of the window appears.
class UpdateWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        OleInitialize(nullptr);
        TestSupport::UseSkinArchiveFromResource();
    }
    static void TearDownTestSuite() { OleUninitialize(); }
    void SetUp() override {
        g_starts.clear();
        // Set before each case, so a case that wants a real start has to take the recorder away
        // itself.
        CUpdateWnd::SetInstallerStarterForTesting(&RecordStart);
    }
    // Windows left by a failed case are destroyed before the recorder goes, so that none of them
    // can start an installer through the product's own starter, which nullptr puts back.
    void TearDown() override {
        for (HWND w : TestSupport::TopLevelWindows(WindowIds::kUpdate.className, nullptr)) DestroyWindow(w);
        TestSupport::Pump(50);
        CUpdateWnd::SetInstallerStarterForTesting(nullptr);
    }

    // The offer must already be made when this is called. The returned object belongs to its
    // window and goes with it, so callers destroy the window and don't delete the object.
    CTestUpdateWnd* Open() {
        auto* window = new CTestUpdateWnd;
        EXPECT_NE(window->Create(nullptr, WindowIds::kUpdate.title,
                                 WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                                 WS_EX_STATICEDGE | WS_EX_APPWINDOW),
                  nullptr);
        return window;
    }
    // A control the skin does not have counts as not shown, so a misspelt name makes EXPECT_FALSE
    // pass.
    static bool Shows(CTestUpdateWnd* window, const wchar_t* panel) {
        CControlUI* control = window->Find(panel);
        return control && control->IsVisible();
    }
    // Activates the control directly, without mouse messages. Like any fatal failure in a helper,
    // a control that is not found ends the click but not the calling test.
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
        // Waits for either outcome, so that a failed download returns false at once instead of
        // after the full 20 seconds. A timeout gives false as well; callers that expect a failure
        // therefore check the error text too.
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

// Covers the whole good path: offer shown, file downloaded under its Chinese name with blanks,
// then checked and handed to the starter.
TEST_F(UpdateWindow, SignedInstaller_IsDownloadedUnderItsNameAndStartedElevatedOnce) {
    const std::wstring name = L"Kelvo游戏盒子 安装包 9.9.9.9.exe";
    const std::wstring path = UpdateFolder() + name;
    // Removes what an earlier run may have left, so that the file compared below can come only
    // from this download.
    DeleteFileW(path.c_str());
    Offer(name, "installer-good.exe");
    CTestUpdateWnd* window = Open();
    ASSERT_TRUE(Shows(window, L"NeedUpdate"));
    EXPECT_EQ(window->Find(L"NewVersion")->GetText(), CDuiString(L"9.9.9.9"));
    EXPECT_EQ(window->Find(L"UpdateInfoText")->GetText(), CDuiString(L"1. 新功能<br>2. 修复问题"));
    SavePicture(window->GetHWND(), L"update-new-version.bmp");

    ASSERT_TRUE(Download(window)) << ErrorText(window);
    EXPECT_EQ(ReadAll(path), ReadAll(TestEnv::ProgramFolder() + L"installer-good.exe"));
    // The bytes are collected under the name with ".part"; at the end just the final name may be
    // left.
    EXPECT_FALSE(Exists(path + L".part"));
    EXPECT_EQ(static_cast<CProgressUI*>(window->Find(L"UpdatingProgress"))->GetValue(), 100);
    SavePicture(window->GetHWND(), L"update-finished.bmp");

    // The second click comes while the window is still open after the start, and must not start
    // the installer again.
    Click(window, L"ReRunBtn");
    Click(window, L"ReRunBtn");
    ASSERT_EQ(g_starts.size(), 1u);
    EXPECT_EQ(g_starts[0].verb, L"runas");
    EXPECT_EQ(g_starts[0].file, path);
    EXPECT_EQ(g_starts[0].parameters, L"/S /Dir=\"" + GetExeDirectory() + L"\" /AutoRun=0");
    // The update still held the file against writers when it called the starter, so the bytes that
    // were checked are the bytes that get started.
    EXPECT_FALSE(g_starts[0].writableMeanwhile);
    EXPECT_TRUE(IsWindow(window->GetHWND())) << "the window stays open";
    DeleteFileW(path.c_str());
}

// The product's own starter: under Wine "runas" starts the program without asking.
TEST_F(UpdateWindow, SignedInstaller_RealStartGetsTheUpdatesOptions) {
    // Undoes the recorder that SetUp has set.
    CUpdateWnd::SetInstallerStarterForTesting(nullptr);
    const std::wstring path = UpdateFolder() + L"KelvoSetup-real.exe";
    const std::wstring args = path + L".args";
    DeleteFileW(path.c_str());
    // The arguments file is the sign that the program ran, so an old one would end the wait below
    // too early.
    DeleteFileW(args.c_str());
    Offer(L"KelvoSetup-real.exe", "installer-good.exe");
    CTestUpdateWnd* window = Open();
    ASSERT_TRUE(Download(window)) << ErrorText(window);
    Click(window, L"ReRunBtn");
    EXPECT_FALSE(Shows(window, L"UpdateError")) << ErrorText(window);
    // The fixture program creates its file first and writes afterwards, without sharing it
    // meanwhile. Existence alone is therefore not enough; the wait also asks for content.
    ASSERT_TRUE(PumpUntil([&]() { return Exists(args) && !ReadAll(args).empty(); }, 20000));
    const std::string line = ReadAll(args);
    // The file holds UTF-16 without a byte order mark, so its bytes can be taken as wide
    // characters and the count is half the size.
    const std::wstring started(reinterpret_cast<const wchar_t*>(line.data()), line.size() / sizeof(wchar_t));
    const std::wstring options = L"/S /Dir=\"" + GetExeDirectory() + L"\" /AutoRun=0";
    EXPECT_NE(started.find(options), std::wstring::npos) << WideToAnsi(started);
    // Gives the started program time to end, since Windows does not delete the file of a running
    // program.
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
    // The comparison with "Dir" below includes the final backslash, the character that stands
    // right before the closing quote on the command line.
    ASSERT_EQ(programFolder.back(), '\\');
    for (bool autoRun : {true, false}) {
        SCOPED_TRACE(autoRun ? "AutoRun set" : "AutoRun not set");
        // Lives for one pass of the loop, so the previous flag is back in the store before the
        // next pass sets its own.
        CAutoRunForThisTest setting(autoRun);
        DeleteFileW(path.c_str());
        // Both passes use the same findings file; without this the second could read the values of
        // the first.
        DeleteFileW(findings.c_str());
        Offer(kName, "installer-nsis-values.exe");
        CTestUpdateWnd* window = Open();
        ASSERT_TRUE(Download(window)) << ErrorText(window);
        Click(window, L"ReRunBtn");
        ASSERT_FALSE(Shows(window, L"UpdateError")) << ErrorText(window);
        // The installer has finished once its findings exist and no process of its name runs.
        ASSERT_TRUE(PumpUntil([&]() { return Exists(findings) && TestSupport::RunningProcesses(kName).empty(); },
                              30000));
        // The map is not const, because operator[] is used to read it: a value the installer did
        // not write comes out as an empty text and fails the comparison.
        std::map<std::string, std::string> read = ReadInstallerFindings(findings);
        EXPECT_EQ(read["Dir"], programFolder) << read["cmdline"];
        EXPECT_EQ(read["AutoRun"], autoRun ? "1" : "0") << read["cmdline"];
        EXPECT_EQ(read["silent"], "1") << read["cmdline"];
        DestroyWindow(window->GetHWND());
        DeleteFileW(findings.c_str());
        DeleteFileW(path.c_str());
    }
}

// The three payloads stand for a broken signature, none at all and that of another publisher. In
// each case the download itself succeeds and the file is there; the refusal comes at the click
// that would start it, and takes the file away.
TEST_F(UpdateWindow, InstallerThatFailsItsCheck_IsDeletedAndNeverStarted) {
    const char* payloads[] = {"installer-tampered.exe", "installer-unsigned.exe", "installer-other.exe"};
    for (const char* payload : payloads) {
        const std::wstring name = L"KelvoSetup-" + AnsiToWide(payload);
        Offer(name, payload);
        CTestUpdateWnd* window = Open();
        ASSERT_TRUE(Download(window)) << payload;
        ASSERT_TRUE(Exists(UpdateFolder() + name)) << payload;
        Click(window, L"ReRunBtn");
        // Checked right after the click, which shows that the signature is judged before the
        // starter is called.
        EXPECT_TRUE(g_starts.empty()) << payload;
        EXPECT_TRUE(Shows(window, L"UpdateError")) << payload;
        EXPECT_EQ(ErrorText(window), kUpdateRefusedText) << payload;
        SavePicture(window->GetHWND(), L"update-refused.bmp");
        EXPECT_FALSE(Exists(UpdateFolder() + name)) << payload;
        DestroyWindow(window->GetHWND());
    }
}

// The payload is a good installer each time, so the status alone makes the difference: 404 is an
// error, 204 has no content, and a 302 counts as a failure too. Neither the final nor the partial
// file may remain.
TEST_F(UpdateWindow, DownloadWithoutAWholeInstaller_ShowsAnErrorAndLeavesNoFile) {
    const int statuses[] = {404, 204, 302};
    for (int status : statuses) {
        const std::wstring name = L"KelvoSetup-status-" + std::to_wstring(status) + L".exe";
        Offer(name, "installer-good.exe", status);
        CTestUpdateWnd* window = Open();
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
    // One name for each kind of refusal: a way out of the folder, a device, a trailing dot,
    // another file type and a drive prefix. The first would resolve from Update up two folders to
    // the canary.
    const wchar_t* names[] = {L"..\\..\\canary-update.exe", L"CON.exe", L"KelvoSetup.exe.", L"KelvoSetup.msi",
                              L"C:canary.exe"};
    for (const wchar_t* name : names) {
        Offer(name, "installer-good.exe");
        CTestUpdateWnd* window = Open();
        // Taken before the click, so that the count below covers only requests made by this window
        // and not those of earlier cases.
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

// The address path the window downloads the current offer from (its last part encoded).
std::string OfferedDownloadPath() {
    const std::string url = EncodeInstallerUrl(g_updateInfo.NewVersionDownloadUrl);
    const size_t host = url.find("//");
    const size_t path = host == std::string::npos ? std::string::npos : url.find('/', host + 2);
    return path == std::string::npos ? std::string() : url.substr(path);
}

// Asks for the attributes and does not open the file, so it works while the download is writing. A
// file that does not exist gives -1, which is below any size waited for.
long long SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Opens the window on the offer and starts its download from an endless stream (the installer's
// bytes, then blanks without end, no Content-Length, about 640 KB a second); returns once the
// partial file has grown.
void StartEndlessDownload(CTestUpdateWnd* window, const std::wstring& part, std::string& faultPath) {
    // Handed back to the caller, who needs the same path to clear the fault later.
    faultPath = OfferedDownloadPath();
    EXPECT_FALSE(faultPath.empty());
    // The fault has to be set before the button is activated, or the download could begin with a
    // normal reply. A count of 1 limits it to a single request.
    EXPECT_TRUE(TestSupport::SetFault(R"({"path": ")" + faultPath + R"(", "mode": "endless", "ms": 100, "count": 1})"));
    CControlUI* button = window->Find(L"updatebtn");
    ASSERT_NE(button, nullptr);
    button->Activate();
    // At about 640 KB a second this is reached in roughly a third of a second. Bytes on disk prove
    // that the transfer is running and not merely requested.
    EXPECT_TRUE(PumpUntil([&]() { return SizeOf(part) > 200000; }, 15000)) << "the download did not start";
}

TEST_F(UpdateWindow, CancelOrCloseDuringADownload_StopsItAndRemovesThePart) {
    const char* ways[] = {"CancelUpdateBtn", "WM_CLOSE"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        const std::wstring name = L"KelvoSetup-endless-" + AnsiToWide(way) + L".exe";
        const std::wstring path = UpdateFolder() + name;
        const std::wstring part = path + L".part";
        Offer(name, "installer-good.exe");
        CTestUpdateWnd* window = Open();
        ASSERT_TRUE(Shows(window, L"NeedUpdate"));
        std::string faultPath;
        StartEndlessDownload(window, part, faultPath);
        ASSERT_TRUE(Shows(window, L"Updating"));
        SavePicture(window->GetHWND(), L"update-downloading.bmp");
        // The handle outlives the window object, which frees itself when the window is destroyed;
        // after the close only hwnd may be used.
        HWND hwnd = window->GetHWND();
        if (std::string(way) == "CancelUpdateBtn")
            Click(window, L"CancelUpdateBtn");
        else
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&]() { return !IsWindow(hwnd); }, 5000));
        // Stopped by the close alone: a running transfer would keep the partial file growing.
        EXPECT_TRUE(PumpUntil([&]() { return !Exists(part); }, 5000)) << SizeOf(part);
        // Comes after the wait for the partial file on purpose: this call stops a download itself,
        // so made earlier it would hide a close that fails to do so.
        EXPECT_TRUE(StopUpdateDownload(5000)) << "the download is still running";
        EXPECT_FALSE(Exists(part));
        EXPECT_FALSE(Exists(path));
        // The next window downloads from the same address and needs the normal reply.
        TestSupport::ClearFaults(faultPath);

        // The next window downloads again, whole.
        CTestUpdateWnd* next = Open();
        ASSERT_TRUE(Download(next)) << ErrorText(next);
        EXPECT_EQ(ReadAll(path), ReadAll(TestEnv::ProgramFolder() + L"installer-good.exe"));
        DestroyWindow(next->GetHWND());
        DeleteFileW(path.c_str());
    }
}

TEST_F(UpdateWindow, DownloadPastTheSizeBound_FailsAndLeavesNoFile) {
    // A bound of 300000 bytes lets the endless stream pass it quickly. The second case announces
    // 1000000000000 bytes, a length that does not fit into 32 bits.
    CUpdateWnd::SetInstallerSizeLimitForTesting(300000);
    struct BoundCase {
        const char* name;
        const char* fault;  // fault fields of the download path
    } cases[] = {
        {"endless", R"("mode": "endless")"},
        {"announced", R"("mode": "endless", "length": 1000000000000, "ms": 200)"},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = L"KelvoSetup-bound-" + AnsiToWide(c.name) + L".exe";
        const std::wstring path = UpdateFolder() + name;
        Offer(name, "installer-good.exe");
        CTestUpdateWnd* window = Open();
        ASSERT_TRUE(Shows(window, L"NeedUpdate"));
        // Read after the window has opened, since its version check fills in the address the fault
        // has to match.
        const std::string faultPath = OfferedDownloadPath();
        ASSERT_TRUE(TestSupport::SetFault(R"({"path": ")" + faultPath + R"(", )" + c.fault + "}"));
        EXPECT_FALSE(Download(window));
        TestSupport::ClearFaults(faultPath);
        EXPECT_EQ(ErrorText(window), kUpdateDownloadFailedText);
        SavePicture(window->GetHWND(), L"update-download-failed.bmp");
        EXPECT_FALSE(Exists(path));
        EXPECT_FALSE(Exists(path + L".part"));
        DestroyWindow(window->GetHWND());
    }
    // Takes the test's bound away again, as it holds for the whole process and would apply to
    // later downloads.
    CUpdateWnd::SetInstallerSizeLimitForTesting(0);
}

// Leftovers are found by their ending, not by the offered name: the files of another version and
// with a Chinese name go as well, and ".PART" counts like ".part". A name that merely begins its
// ending that way, ".partial", stays.
TEST_F(UpdateWindow, PartialFilesOfAnEarlierRun_AreRemovedBeforeTheNextDownload) {
    const std::wstring name = L"KelvoSetup-after-crash.exe";
    const std::wstring path = UpdateFolder() + name;
    CreateDirectoryW(UpdateFolder().c_str(), nullptr);
    const std::wstring leftovers[] = {UpdateFolder() + L"KelvoSetup-1.0.0.9.exe.part", path + L".part",
                                      UpdateFolder() + L"旧安装包.exe.PART"};
    const std::wstring kept = UpdateFolder() + L"KelvoSetup-keep.partial";
    for (const std::wstring& file : leftovers) { std::ofstream(file.c_str(), std::ios::binary) << "earlier run"; }
    { std::ofstream(kept.c_str(), std::ios::binary) << "not a partial download"; }
    Offer(name, "installer-good.exe");
    CTestUpdateWnd* window = Open();
    ASSERT_TRUE(Download(window)) << ErrorText(window);
    for (const std::wstring& file : leftovers) EXPECT_FALSE(Exists(file)) << WideToAnsi(file);
    EXPECT_EQ(ReadAll(kept), "not a partial download");
    EXPECT_EQ(ReadAll(path), ReadAll(TestEnv::ProgramFolder() + L"installer-good.exe"));
    DeleteFileW(kept.c_str());
    DeleteFileW(path.c_str());
}

// The client of the quit test, run only in the child process that test starts: it opens the
// update window on the offer the parent made, starts the endless download and, with the window
// and the download still there, quits the way the client's start-up function returns.
TEST_F(UpdateWindow, DISABLED_ChildQuitsDuringADownload) {
    wchar_t name[MAX_PATH] = {};
    // The parent passes the installer's name in this variable. Without it, as when someone runs
    // all disabled tests, the case fails here before it opens a window.
    ASSERT_TRUE(GetEnvironmentVariableW(L"KELVO_UPDATE_QUIT_CHILD", name, MAX_PATH));
    const std::wstring part = UpdateFolder() + name + L".part";
    CTestUpdateWnd* window = Open();
    ASSERT_TRUE(Shows(window, L"NeedUpdate"));
    std::string faultPath;
    StartEndlessDownload(window, part, faultPath);
    ASSERT_TRUE(Exists(part));
    std::fflush(nullptr);
    // Leaves without going through TearDown, so the fixture does not destroy the window and the
    // client's own exit has to stop the download. The exit code tells the parent whether the
    // partial file still existed at that moment: 0 for yes, 3 for no.
    std::exit(Exists(part) ? 0 : 3);
}

// The quit ends a process, so it takes place in a second instance of this program. The parent
// makes the offer, starts the child, watches the partial file appear, and after the child's end
// checks that nothing is left.
TEST_F(UpdateWindow, QuittingTheClientDuringADownload_StopsItAndRemovesThePart) {
    const std::wstring name = L"KelvoSetup-quit.exe";
    const std::wstring path = UpdateFolder() + name;
    const std::wstring part = path + L".part";
    DeleteFileW(part.c_str());
    Offer(name, "installer-good.exe");
    // Set before the start because the child inherits this environment, and removed right after it
    // so that this process does not keep it.
    SetEnvironmentVariableW(L"KELVO_UPDATE_QUIT_CHILD", name.c_str());
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_also_run_disabled_tests --gtest_filter=UpdateWindow.DISABLED_ChildQuitsDuringADownload";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    SetEnvironmentVariableW(L"KELVO_UPDATE_QUIT_CHILD", nullptr);
    CScopedKernelHandle process(pi.hProcess), thread(pi.hThread);
    bool started = false;
    const bool ended = PumpUntil([&]() {
        // The partial file is gone again once the child has ended, so having seen it at any poll
        // is remembered.
        started = started || Exists(part);
        return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
    }, 40000);
    // A child that hangs is ended, so that its window and download don't outlast this test.
    if (!ended) TerminateProcess(process.Get(), 1);
    ASSERT_TRUE(ended) << "the child client did not end";
    // Starts as a failure, so that an exit code that can't be read does not pass for success.
    DWORD code = 1;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, 0u) << "the child client did not reach its quit with a download running";
    EXPECT_TRUE(started);
    EXPECT_FALSE(Exists(part)) << SizeOf(part);
    EXPECT_FALSE(Exists(path));
    // This process has opened no window in this case, so its g_updateInfo does not hold the offer
    // yet.
    CUpdateWnd::CheckVersion();  // the child's offer, for its download address
    TestSupport::ClearFaults(OfferedDownloadPath());
    DeleteFileW(part.c_str());
}

}  // namespace
