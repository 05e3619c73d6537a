// CCleanWnd: the cleaner, class "CleanWnd", title "一键清理", skin "CleanWnd.xml" (440 x 300).
// Shows the browser cache's size and the memory load; "CleanBtn" deletes the cache folder
// ("OptCache") and empties the working sets of the processes it may open ("OptMem"), then tells
// how many MiB of cache went and by how many points the memory load fell; a cache folder outside
// the local application-data folder, or one that is a link, is left and reported as not cleaned.
// Only plain files and folders below the cache go, never a link or what it points to.
// "CancelBtn" stops a clean after the process being trimmed. Opened by the main window's opener
// row (one at a time, placed at "CleanBtn"); lives on the heap and frees itself when destroyed.
// Threads: one clean worker and one size worker at a time; each works on a job of its own (the
// box states are read on this thread and handed over) and reports only by posting:
// WM_CACHE_SIZE (wParam MiB), WM_MEMORY_CLEAN_STARTED, WM_PROGRESS (wParam processes done),
// WM_CLEAN_DONE. Closing and destruction wait for both workers.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <functional>
#include <memory>
#include <string>

#include "client/core/WorkerThread.h"

constexpr const wchar_t kCleanRunningText[] = L"正在清理中...";
constexpr const wchar_t kCleanFinishedText[] = L"清理完成！";
constexpr const wchar_t kCleanIdleText[] = L"让游戏运行更流畅！";

class CCleanWnd : public WindowImplBase {
public:
    CCleanWnd();
    ~CCleanWnd() override;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;

    // The cache folder: the shell's Internet cache folder unless a test names one.
    static void SetCacheFolderForTesting(const std::wstring& folder);
    // The memory load in percent (GlobalMemoryStatusEx): under Wine the host's figure.
    using MemoryLoadReader = std::function<bool(int* load)>;
    static void SetMemoryLoadReaderForTesting(MemoryLoadReader reader);
    // Empties one opened process's working set (SetProcessWorkingSetSize(-1, -1)).
    using ProcessTrimmer = std::function<void(DWORD processId, HANDLE process)>;
    static void SetProcessTrimmerForTesting(ProcessTrimmer trimmer);

    struct TCleanJob;
    struct TSizeJob;

private:
    int ShowMemoryLoad();
    void StartSizeWorker(bool afterClean);
    void WaitForSizeWorker();
    void WaitForCleanWorker();
    void StartClean();
    void CancelClean();
    void OnCleanDone();
    bool IsChecked(const wchar_t* name);
    void Show(const wchar_t* name, bool visible);
    void SetText(const wchar_t* name, const std::wstring& text);

    std::wstring m_cacheFolder;
    // Each job outlives its worker, which is declared after it. The clean worker is stopped by
    // request: it holds process handles and files between its stopping points.
    std::unique_ptr<TCleanJob> m_cleanJob;
    CWorkerThread m_cleanWorker{CWorkerThread::EStop::OnRequest};
    std::unique_ptr<TSizeJob> m_sizeJob;
    CWorkerThread m_sizeWorker{CWorkerThread::EStop::OnRequest};
    int m_loadAfter = 0;
    int m_loadBefore = 0;
    int m_cacheAfter = 0;
    int m_cacheBefore = 0;
};
