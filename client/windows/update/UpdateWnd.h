// CUpdateWnd: the update window, class "UpdateWnd", title "版本更新", skin "UpdateWnd.xml"
// (380 x 280). Shows the latest version check's answer (g_updateInfo) in one of its panels:
// "NoUpdate", "NeedUpdate" (version and change log, "updatebtn"), "Updating" (progress bar,
// "CancelUpdateBtn"), "UpdateFinish" ("ReRunBtn" starts the installer) and "UpdateError" (a check,
// download or installer start that failed, or an installer that was refused).
// Opened by the main window at start-up when an update is offered and from its system menu; one
// at a time (found by class and title); lives on the heap and frees itself when destroyed.
// Messages: WM_PROGRESS (wParam: 0..100) and WM_UPDATE_DOWNLOADED (wParam 1: the installer is
// complete under its name; 0: the download failed) from the download worker.
// Threads: one download worker at a time in the process; it works on its own copies (address,
// file names, this window's handle), never on this object, and reports only through the handle.
// The download: written to "<name>.part" and renamed once whole; at most kMaxInstallerBytes;
// partial files of earlier runs are removed before it starts; closing the window that started it
// (also through "CancelUpdateBtn") or quitting the client stops it and removes the partial file.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <functional>
#include <string>

#include "client/windows/update/InstallerSignature.h"

// The largest installer the update downloads, with or without a Content-Length: far above any
// real installer, far below what would fill a disk.
constexpr long long kMaxInstallerBytes = 512ll * 1024 * 1024;

constexpr const wchar_t kUpdateCheckFailedText[] = L"暂时无法检查更新，请稍后再试。";
constexpr const wchar_t kUpdateDownloadFailedText[] = L"更新包下载失败，请稍后再试。";
constexpr const wchar_t kUpdateBusyText[] = L"更新包正在下载，请稍候。";
constexpr const wchar_t kUpdateBadNameText[] = L"更新包的文件名无效，未下载。";
constexpr const wchar_t kUpdateRefusedText[] = L"更新包未通过安全校验，已删除。";
constexpr const wchar_t kUpdateStartFailedText[] = L"无法启动安装程序。";

class CUpdateWnd : public WindowImplBase {
public:
    CUpdateWnd() = default;
    ~CUpdateWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // Posts the program's product version to the service and fills g_updateInfo. False when the
    // service gave no usable answer (then NeedUpdate is false and the texts are kept).
    static bool CheckVersion();

    // Checks the downloaded installer's signature and starts it with the update's options; at
    // most once per window.
    void RunInstaller();

    // Starts a program with a verb ("runas" or "open"); gives the new process's handle (or null)
    // to the caller, which closes it. The product's starter is RunElevated.
    using InstallerStarter =
        std::function<bool(const wchar_t* verb, const std::wstring& file, const std::wstring& parameters, HANDLE* process)>;
    static void SetInstallerStarterForTesting(InstallerStarter starter);
    // A smaller bound than kMaxInstallerBytes for the next downloads (0 restores it).
    static void SetInstallerSizeLimitForTesting(long long bytes);

private:
    void ShowPanel(const wchar_t* name);
    void ShowError(const wchar_t* text);
    void StartDownload();

    std::string m_updateFolder;   // the Update folder with a closing backslash, system code page
    std::string m_installerPath;  // the installer's full path once its download has started
    bool m_installerStarted = false;
    CProgressUI* m_pProgress = nullptr;
};

// Stops the running installer download, whichever window started it, and waits up to waitMs
// (answering messages sent to the calling thread) for it to end and remove its partial file.
// True when no download runs any more. The client's exit calls it.
bool StopUpdateDownload(DWORD waitMs);

// Starts `file` with `parameters`: with the "runas" verb on systems newer than major version 5
// (the system asks for elevation), else with "open". Gives the process handle when there is one.
bool RunElevated(const std::wstring& file, const std::wstring& parameters, HANDLE* process);
