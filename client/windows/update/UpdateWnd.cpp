#include "client/windows/update/UpdateWnd.h"

#include <process.h>
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "BuildSettings.h"
#include "client/core/config/ConfigStore.h"
#include "client/core/ProductNames.h"
#include "client/windows/update/UpdateLogic.h"
#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"
#include "tools/http/LibcurlDownloader.h"
#include "tools/http/SimpleHttpByCurl.h"

namespace {

constexpr char kDownloadUserAgent[] =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/46.0.2490.86 Safari/537.36";
// A transfer slower than a byte a second for half a minute has stalled.
constexpr long kStallSeconds = 30;
// How long the client's exit waits for a stopped download to let go of its partial file.
constexpr DWORD kExitWaitMs = 5000;

// The bound of the downloads started from now on (tests make it smaller).
curl_off_t g_installerSizeLimit = kMaxInstallerBytes;

// The one installer download the process may run, whichever window started it.
class CDownloadControl {
public:
    CDownloadControl() : m_ended(::CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}

    // False when a download runs already.
    bool Begin(HWND window) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_running) return false;
        m_running = true;
        m_window = window;
        m_stop = false;
        ::ResetEvent(m_ended.Get());
        return true;
    }
    // The worker's last touch of the control.
    void End() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
        m_window = nullptr;
        ::SetEvent(m_ended.Get());
    }
    bool Running() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_running;
    }
    // Stops the running download when `window` started it (any download for null).
    void RequestStop(HWND window) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_running && (window == nullptr || window == m_window)) m_stop = true;
    }
    const std::atomic<bool>& StopFlag() const { return m_stop; }
    // Waits for the end, answering messages sent to this thread meanwhile (the worker's last
    // report is sent, not posted). True when no download runs any more.
    bool WaitForEnd(DWORD waitMs) {
        const DWORD start = ::GetTickCount();
        for (;;) {
            const DWORD waited = ::GetTickCount() - start;
            const DWORD left = waited >= waitMs ? 0 : waitMs - waited;
            HANDLE ended = m_ended.Get();
            const DWORD result = ::MsgWaitForMultipleObjects(1, &ended, FALSE, left, QS_SENDMESSAGE);
            if (result == WAIT_OBJECT_0) return true;
            if (result != WAIT_OBJECT_0 + 1) return !Running();
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }

private:
    std::mutex m_lock;
    bool m_running = false;
    HWND m_window = nullptr;
    std::atomic<bool> m_stop{false};
    CScopedKernelHandle m_ended;  // manual reset, set while no download runs
};
CDownloadControl g_download;

// Quitting the client stops its download and waits until the partial file is gone. Defined after
// the control, so it goes first.
struct TStopDownloadAtExit {
    ~TStopDownloadAtExit() { StopUpdateDownload(kExitWaitMs); }
} g_stopDownloadAtExit;

// What the worker needs, copied out of the window and g_updateInfo before it starts.
struct TDownloadJob {
    std::string url;       // already encoded
    std::string folder;    // the Update folder, with a closing backslash
    std::string path;      // where the finished installer goes
    std::string partPath;  // where it is written until complete
    curl_off_t sizeLimit = kMaxInstallerBytes;
    HWND window = nullptr;
};

class CProgressToWindow : public CLibcurlCallback {
public:
    void OnProgress(void* userData, double total, double received) override {
        if (g_download.StopFlag()) return;  // the window is going or gone
        const int percent = DownloadProgressPercent(static_cast<int64_t>(total), static_cast<int64_t>(received));
        if (percent == m_lastPercent) return;
        m_lastPercent = percent;
        ::PostMessageW(static_cast<HWND>(userData), WM_PROGRESS, static_cast<WPARAM>(percent), 0);
    }

private:
    int m_lastPercent = -1;
};

bool EndsWithPart(const std::wstring& name) {
    static const wchar_t kSuffix[] = L".part";
    const size_t length = sizeof(kSuffix) / sizeof(kSuffix[0]) - 1;
    return name.size() > length && _wcsicmp(name.c_str() + name.size() - length, kSuffix) == 0;
}

// Partial installers of earlier runs (a client that was killed or lost power mid-download). Only
// one download runs at a time, so none of them is being written.
void RemovePartialDownloads(const std::string& folder) {
    const std::wstring wideFolder = AnsiToWide(folder);
    WIN32_FIND_DATAW found;
    CScopedFindHandle find(::FindFirstFileW((wideFolder + L"*.part").c_str(), &found));
    if (!find) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The pattern also matches short names; only the long name counts.
        if (EndsWithPart(found.cFileName)) ::DeleteFileW((wideFolder + found.cFileName).c_str());
    } while (::FindNextFileW(find.Get(), &found));
}

bool FetchInstaller(const TDownloadJob& job) {
    CProgressToWindow progress;
    // The downloader holds the file open until it is destroyed: it goes before the rename.
    CLibcurlDownloader downloader;
    if (!downloader.m_pCurl) return false;
    curl_easy_setopt(downloader.m_pCurl, CURLOPT_USERAGENT, kDownloadUserAgent);
    curl_easy_setopt(downloader.m_pCurl, CURLOPT_CONNECTTIMEOUT, 2L);
    curl_easy_setopt(downloader.m_pCurl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(downloader.m_pCurl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    downloader.m_nMaxFileBytes = job.sizeLimit;
    downloader.m_pStop = &g_download.StopFlag();
    downloader.m_pUserData = job.window;
    downloader.m_pCallback = &progress;
    if (!downloader.FetchToFile(job.url.c_str(), job.partPath.c_str())) return false;
    long status = 0;
    curl_off_t expected = -1, received = 0;
    curl_easy_getinfo(downloader.m_pCurl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(downloader.m_pCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    curl_easy_getinfo(downloader.m_pCurl, CURLINFO_SIZE_DOWNLOAD_T, &received);
    return IsCompleteInstallerDownload(status, expected, received);
}

void __cdecl DownloadUpdate(void* argument) {
    std::unique_ptr<TDownloadJob> job(static_cast<TDownloadJob*>(argument));
    RemovePartialDownloads(job->folder);
    bool complete = FetchInstaller(*job);
    if (complete)
        complete = ::MoveFileExA(job->partPath.c_str(), job->path.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!complete) ::DeleteFileA(job->partPath.c_str());
    // A stopped download's window is gone (or going): nobody waits for its report.
    const bool report = !g_download.StopFlag();
    g_download.End();
    // The window may be gone by now: then the message goes nowhere.
    if (report) ::SendMessageW(job->window, WM_UPDATE_DOWNLOADED, complete ? 1 : 0, 0);
}

bool ShellStart(const wchar_t* verb, const std::wstring& file, const std::wstring& parameters, HANDLE* process) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = verb;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) return false;
    *process = info.hProcess;
    return true;
}

CUpdateWnd::InstallerStarter& Starter() {
    static CUpdateWnd::InstallerStarter starter = &ShellStart;
    return starter;
}

// The Update folder under the product's application-data folder, created when missing; with a
// closing backslash, or empty when it cannot be had.
std::string UpdateFolder() {
    wchar_t appData[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, TRUE)) return std::string();
    const std::wstring product = std::wstring(appData) + L"\\" + ProductNames::kAppDataFolder;
    const std::wstring folder = product + L"\\Update";
    ::CreateDirectoryW(product.c_str(), nullptr);
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return std::string();
    return WideToAnsi(folder) + "\\";
}

}  // namespace

bool RunElevated(const std::wstring& file, const std::wstring& parameters, HANDLE* process) {
    *process = nullptr;
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    const bool elevate = ::GetVersionExW(&version) && version.dwMajorVersion > 5;
    return Starter()(elevate ? L"runas" : L"open", file, parameters, process);
}

bool StopUpdateDownload(DWORD waitMs) {
    g_download.RequestStop(nullptr);
    return g_download.WaitForEnd(waitMs);
}

void CUpdateWnd::SetInstallerSizeLimitForTesting(long long bytes) {
    g_installerSizeLimit = bytes > 0 ? bytes : kMaxInstallerBytes;
}

void CUpdateWnd::SetInstallerStarterForTesting(InstallerStarter starter) {
    Starter() = starter ? std::move(starter) : InstallerStarter(&ShellStart);
}

LPCTSTR CUpdateWnd::GetWindowClassName() const { return WindowIds::kUpdate.className; }

void CUpdateWnd::OnFinalMessage(HWND hWnd) {
    // Closing the window, also through "CancelUpdateBtn", ends its download; the worker then
    // removes the partial file.
    g_download.RequestStop(hWnd);
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

CDuiString CUpdateWnd::GetSkinFileName() { return L"UpdateWnd.xml"; }

bool CUpdateWnd::CheckVersion() {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::string version = GetFileProductVersion(WideToAnsi(self));
    std::string reply;
    CSimpleHttpByCurl http;
    http.Post(std::string(BuildSettings::kServiceBase) + "/box/update/checkversion", "version=" + version, &reply);
    return ParseVersionReply(reply, g_updateInfo);
}

void CUpdateWnd::InitWindow() {
    SetIcon(107);
    CenterWindow();
    m_pProgress = static_cast<CProgressUI*>(m_PaintManager.FindControl(L"UpdatingProgress"));

    const bool answered = CheckVersion();
    if (g_updateInfo.NeedUpdate) {
        if (CControlUI* version = m_PaintManager.FindControl(L"NewVersion"))
            version->SetText(AnsiToWide(g_updateInfo.NewVersion).c_str());
        if (CControlUI* log = m_PaintManager.FindControl(L"UpdateInfoText"))
            log->SetText(AnsiToWide(g_updateInfo.UpdateLog).c_str());
        m_updateFolder = UpdateFolder();
    }
    if (!answered)
        ShowError(kUpdateCheckFailedText);
    else
        ShowPanel(g_updateInfo.NeedUpdate ? L"NeedUpdate" : L"NoUpdate");
}

void CUpdateWnd::ShowPanel(const wchar_t* name) {
    static const wchar_t* const kPanels[] = {L"NoUpdate", L"NeedUpdate", L"Updating", L"UpdateFinish", L"UpdateError"};
    for (const wchar_t* panel : kPanels)
        if (CControlUI* control = m_PaintManager.FindControl(panel)) control->SetVisible(wcscmp(panel, name) == 0);
}

void CUpdateWnd::ShowError(const wchar_t* text) {
    if (CControlUI* label = m_PaintManager.FindControl(L"UpdateErrorText")) label->SetText(text);
    ShowPanel(L"UpdateError");
}

void CUpdateWnd::OnClick(TNotifyUI& msg) {
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name.CompareNoCase(L"updatebtn") == 0) {
        StartDownload();
    } else if (name.CompareNoCase(L"CancelUpdateBtn") == 0) {
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    } else if (name.CompareNoCase(L"ReRunBtn") == 0) {
        RunInstaller();
    }
    WindowImplBase::OnClick(msg);
}

void CUpdateWnd::StartDownload() {
    if (!m_installerPath.empty()) return;  // this window's download already started
    if (g_download.Running()) {
        ShowError(kUpdateBusyText);
        return;
    }
    const std::string name = InstallerFileNameFromUrl(g_updateInfo.NewVersionDownloadUrl);
    if (name.empty() || m_updateFolder.empty()) {
        ShowError(kUpdateBadNameText);
        return;
    }
    auto job = std::make_unique<TDownloadJob>();
    job->url = EncodeInstallerUrl(g_updateInfo.NewVersionDownloadUrl);
    job->folder = m_updateFolder;
    job->path = m_updateFolder + name;
    job->partPath = job->path + ".part";
    job->sizeLimit = g_installerSizeLimit;
    job->window = m_hWnd;

    m_installerPath = job->path;
    if (m_pProgress) m_pProgress->SetValue(0);
    ShowPanel(L"Updating");
    if (!g_download.Begin(m_hWnd)) {
        m_installerPath.clear();
        ShowError(kUpdateBusyText);
        return;
    }
    if (_beginthread(&DownloadUpdate, 0, job.get()) == static_cast<uintptr_t>(-1)) {
        g_download.End();
        m_installerPath.clear();
        ShowError(kUpdateDownloadFailedText);
        return;
    }
    job.release();  // the worker owns it now
}

LRESULT CUpdateWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    // Only this window's own download reports; anything else with these numbers is ignored.
    if (m_installerPath.empty() || m_installerStarted) return 0;
    if (uMsg == WM_PROGRESS) {
        if (m_pProgress) m_pProgress->SetValue(static_cast<int>(wParam > 100 ? 100 : wParam));
    } else if (uMsg == WM_UPDATE_DOWNLOADED) {
        if (wParam == 1) {
            ShowPanel(L"UpdateFinish");
        } else {
            m_installerPath.clear();
            ShowError(kUpdateDownloadFailedText);
        }
    }
    return 0;
}

void CUpdateWnd::RunInstaller() {
    if (m_installerStarted || m_installerPath.empty()) return;
    bool autoRun = false;
    {
        CConfigStore& store = CConfigStore::Instance();
        CConfigStore::CLock lock(store);
        autoRun = store.Document().GetBool("AutoRun", false);
    }
    const std::wstring parameters = BuildInstallerParameters(GetExeDirectory(), autoRun);
    const std::wstring path = AnsiToWide(m_installerPath);

    // Held without write or delete sharing from the check until the installer runs, so the
    // file that starts is the file that was checked.
    CScopedFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ShowError(kUpdateStartFailedText);
        return;
    }
    if (CheckInstallerSignature(file.Get(), path, BuildSettings::kUpdatePublisher) != InstallerSignature::Trusted) {
        file.Reset();
        ::DeleteFileW(path.c_str());
        m_installerPath.clear();
        ShowError(kUpdateRefusedText);
        return;
    }
    CScopedKernelHandle process;
    const bool started = RunElevated(path, parameters, process.Receive());
    process.Reset();
    file.Reset();
    if (!started) {
        ShowError(kUpdateStartFailedText);
        return;
    }
    m_installerStarted = true;
}
