#include "client/windows/cleaner/CleanWnd.h"

#include <shlobj.h>

#include <atomic>

#include "client/windows/cleaner/CleanLogic.h"
#include "tools/DiskObject.h"
#include "tools/TextTools.h"

struct CCleanWnd::TCleanJob {
    std::wstring cacheFolder;
    bool cache = false;
    bool memory = false;
    std::atomic<int> cacheBefore{0};  // written by the worker before it deletes
    std::atomic<bool> cacheLeft{false};  // the folder is not one the cleaner may delete
};

struct CCleanWnd::TSizeJob {
    std::wstring cacheFolder;
    bool afterClean = false;
    std::atomic<int> size{0};
};

namespace {

bool ReadMemoryLoad(int* load) {
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    if (!::GlobalMemoryStatusEx(&status)) return false;
    *load = static_cast<int>(status.dwMemoryLoad);
    return true;
}

void TrimWorkingSet(DWORD, HANDLE process) {
    ::SetProcessWorkingSetSize(process, static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

CCleanWnd::MemoryLoadReader& LoadReader() {
    static CCleanWnd::MemoryLoadReader reader = &ReadMemoryLoad;
    return reader;
}
CCleanWnd::ProcessTrimmer& Trimmer() {
    static CCleanWnd::ProcessTrimmer trimmer = &TrimWorkingSet;
    return trimmer;
}
std::wstring& TestCacheFolder() {
    static std::wstring folder;
    return folder;
}

std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return std::wstring();
    return path;
}

void MeasureCacheSize(const CWorkerThread& worker, CCleanWnd::TSizeJob& job) {
    job.size = SizeInMiB(GetFolderSize(job.cacheFolder));
    worker.Post(WM_CACHE_SIZE, static_cast<WPARAM>(job.size.load()));
}

// Returns false when the clean was cancelled.
bool TrimProcesses(const CWorkerThread& worker) {
    int done = 0;
    bool cancelled = false;
    ForEachOpenableProcess([&](DWORD processId, HANDLE process) {
        Trimmer()(processId, process);
        worker.Post(WM_PROGRESS, static_cast<WPARAM>(++done));
        cancelled = worker.StopRequested();
        return !cancelled;
    });
    return !cancelled;
}

void CleanCacheAndMemory(const CWorkerThread& worker, CCleanWnd::TCleanJob& job) {
    if (job.cache) {
        // Measured before anything goes, so the freed size is what this clean removed.
        job.cacheBefore = SizeInMiB(GetFolderSize(job.cacheFolder));
        worker.Post(WM_CACHE_SIZE, static_cast<WPARAM>(job.cacheBefore.load()));
        job.cacheLeft = !IsCacheFolderSafeToDelete(job.cacheFolder, ShellFolder(CSIDL_LOCAL_APPDATA)) ||
                        IsLinkOrReparsePoint(job.cacheFolder);
        if (!job.cacheLeft) CStdDiskObject().DeleteDirectoryTree(job.cacheFolder);
    }
    if (worker.StopRequested()) return;
    if (job.memory) {
        worker.Post(WM_MEMORY_CLEAN_STARTED);
        if (!TrimProcesses(worker)) return;
    }
    worker.Post(WM_CLEAN_DONE);
}

}  // namespace

void CCleanWnd::SetCacheFolderForTesting(const std::wstring& folder) { TestCacheFolder() = folder; }
void CCleanWnd::SetMemoryLoadReaderForTesting(MemoryLoadReader reader) {
    LoadReader() = reader ? std::move(reader) : MemoryLoadReader(&ReadMemoryLoad);
}
void CCleanWnd::SetProcessTrimmerForTesting(ProcessTrimmer trimmer) {
    Trimmer() = trimmer ? std::move(trimmer) : ProcessTrimmer(&TrimWorkingSet);
}

CCleanWnd::CCleanWnd() = default;

CCleanWnd::~CCleanWnd() {
    // A window destroyed without WM_CLOSE still lets its workers end before their jobs go.
    m_cleanWorker.Stop();
    m_sizeWorker.Join();
}

LPCTSTR CCleanWnd::GetWindowClassName() const { return WindowIds::kClean.className; }
CDuiString CCleanWnd::GetSkinFileName() { return L"CleanWnd.xml"; }

void CCleanWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void CCleanWnd::InitWindow() {
    SetIcon(107);
    m_cacheFolder = TestCacheFolder().empty() ? ShellFolder(CSIDL_INTERNET_CACHE) : TestCacheFolder();
    EnableDebugPrivilege();
    StartSizeWorker(false);
    ShowMemoryLoad();
}

bool CCleanWnd::IsChecked(const wchar_t* name) {
    auto* option = static_cast<COptionUI*>(m_PaintManager.FindControl(name));
    return option && option->IsSelected();
}

void CCleanWnd::Show(const wchar_t* name, bool visible) {
    if (CControlUI* control = m_PaintManager.FindControl(name)) control->SetVisible(visible);
}

void CCleanWnd::SetText(const wchar_t* name, const std::wstring& text) {
    if (CControlUI* control = m_PaintManager.FindControl(name)) control->SetText(text.c_str());
}

int CCleanWnd::ShowMemoryLoad() {
    int load = 0;
    if (!LoadReader()(&load)) return 0;
    SetText(L"MemPer", FormatWString(L"%d%%", load));
    SetText(L"MemTip", MemoryLoadTip(load));
    for (const wchar_t* name : {L"MemPer", L"MemTip"})
        if (auto* label = static_cast<CLabelUI*>(m_PaintManager.FindControl(name))) label->SetTextColor(MemoryLoadColor(load));
    return load;
}

void CCleanWnd::WaitForSizeWorker() {
    if (!m_sizeWorker.IsStarted()) return;
    m_sizeWorker.Join();
    if (m_sizeJob && m_sizeJob->afterClean) m_cacheAfter = m_sizeJob->size;
}

void CCleanWnd::WaitForCleanWorker() { m_cleanWorker.Join(); }

void CCleanWnd::StartSizeWorker(bool afterClean) {
    WaitForSizeWorker();
    m_sizeJob.reset(new TSizeJob);
    m_sizeJob->cacheFolder = m_cacheFolder;
    m_sizeJob->afterClean = afterClean;
    TSizeJob* job = m_sizeJob.get();
    m_sizeWorker.Start(m_hWnd, [job](const CWorkerThread& worker) { MeasureCacheSize(worker, *job); });
}

void CCleanWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"selectchanged" && msg.pSender &&
        (msg.pSender->GetName() == L"OptCache" || msg.pSender->GetName() == L"OptMem"))
        SetText(L"msg", SelectedTypesText((IsChecked(L"OptCache") ? 1 : 0) + (IsChecked(L"OptMem") ? 1 : 0)));
    WindowImplBase::Notify(msg);
}

void CCleanWnd::OnClick(TNotifyUI& msg) {
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name.CompareNoCase(L"CleanBtn") == 0)
        StartClean();
    else if (name.CompareNoCase(L"CancelBtn") == 0)
        CancelClean();
    WindowImplBase::OnClick(msg);
}

void CCleanWnd::StartClean() {
    WaitForCleanWorker();
    const bool cache = IsChecked(L"OptCache");
    const bool memory = IsChecked(L"OptMem");
    if (!cache && !memory) return;
    // No measurement may run while the cache goes: the worker measures before it deletes.
    WaitForSizeWorker();
    m_cacheBefore = 0;
    m_loadBefore = ShowMemoryLoad();
    Show(L"Progress1", false);
    if (auto* progress = static_cast<CProgressUI*>(m_PaintManager.FindControl(L"Progress2"))) {
        progress->SetMinValue(0);
        progress->SetMaxValue(memory ? CountOpenableProcesses() : 0);
        progress->SetValue(0);
    }
    Show(L"Progress2", true);
    Show(L"CleanBtn", false);
    Show(L"CancelBtn", true);
    SetText(L"msg1", kCleanRunningText);

    m_cleanJob.reset(new TCleanJob);
    m_cleanJob->cacheFolder = m_cacheFolder;
    m_cleanJob->cache = cache;
    m_cleanJob->memory = memory;
    TCleanJob* job = m_cleanJob.get();
    if (!m_cleanWorker.Start(m_hWnd, [job](const CWorkerThread& worker) { CleanCacheAndMemory(worker, *job); }))
        OnCleanDone();
}

void CCleanWnd::OnCleanDone() {
    WaitForCleanWorker();
    if (m_cleanJob) m_cacheBefore = m_cleanJob->cacheBefore;
    StartSizeWorker(true);
    m_loadAfter = ShowMemoryLoad();
    Show(L"CancelBtn", false);
    Show(L"CleanBtn", true);
    WaitForSizeWorker();
    const bool cacheLeft = m_cleanJob && m_cleanJob->cacheLeft;
    SetText(L"msg", CleanResultText(IsChecked(L"OptCache"), IsChecked(L"OptMem"), cacheLeft, m_cacheBefore,
                                    m_cacheAfter, m_loadBefore, m_loadAfter));
    Show(L"Progress1", true);
    Show(L"Progress2", false);
    SetText(L"msg1", kCleanFinishedText);
}

void CCleanWnd::CancelClean() {
    m_cleanWorker.RequestStop();
    Show(L"CancelBtn", false);
    Show(L"CleanBtn", true);
    StartSizeWorker(false);
    ShowMemoryLoad();
    SetText(L"msg1", kCleanIdleText);
}

LRESULT CCleanWnd::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    WaitForCleanWorker();
    WaitForSizeWorker();
    return WindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

LRESULT CCleanWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == WM_CACHE_SIZE) {
        SetText(L"CacheNum", FormatWString(L"%dMB", static_cast<int>(wParam)));
    } else if (uMsg == WM_MEMORY_CLEAN_STARTED) {
        SetText(L"MemTip", kCleanRunningText);
    } else if (uMsg == WM_PROGRESS) {
        if (auto* progress = static_cast<CProgressUI*>(m_PaintManager.FindControl(L"Progress2")))
            progress->SetValue(static_cast<int>(wParam));
    } else if (uMsg == WM_CLEAN_DONE) {
        // Only the end of this window's running clean counts; a foreign message is ignored.
        if (m_cleanWorker.IsStarted()) OnCleanDone();
    }
    return 0;
}
