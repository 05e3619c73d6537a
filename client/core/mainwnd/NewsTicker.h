// CNewsTicker: the main window's news line. It shows the titles of a news list in "rolltext" one
// after another: when a title's roll ends ("textrollend"), a delay thread waits 5 s and posts
// WM_NEXT_NEWS to the main window, whose handler shows the next title (after the last, the first
// again). A click on the line opens the shown item's link in Internet Explorer. It reads the list
// at every step, so a new list (a change of user) takes effect at the next Restart.
//
// UI thread, except the delay thread, which touches nothing but the window handle it is given
// and its one post. At most one delay thread exists: a new one replaces the waiting one, and Stop
// (the main window's OnClose) and the destructor cancel and join it.
#pragma once

#include <windows.h>

#include <vector>

#include "client/core/UserInfo.h"
#include "client/core/WorkerThread.h"

class CControlUI;
class CRollUpTextUI;

class CNewsTicker {
public:
    // The delay between the end of a roll and the next title: steps of a cancellation point and
    // a sleep, so that a close does not wait for the whole delay.
    static constexpr int kDelaySteps = 10;
    static constexpr DWORD kDelayStepMs = 500;

    explicit CNewsTicker(const std::vector<TNewsInfo>& news);
    ~CNewsTicker();

    // The main window (target of WM_NEXT_NEWS) and its "rolltext", once the window exists.
    void Attach(HWND mainWnd, CRollUpTextUI* rollText);
    bool IsNewsLine(const CControlUI* control) const;

    // Shows the first title and starts its roll; an empty list leaves the line as it was.
    void Restart();
    // "textrollend" of the line: starts the delay.
    void OnRollEnd();
    // WM_NEXT_NEWS: the next title (wrapping), unless the list is empty.
    void ShowNext();
    // A click on the line: the shown item's link, when the index names an item.
    void OpenLink() const;
    // Cancels and joins the delay thread, if one was started.
    void Stop();

    // The index of the shown item; -1 before the first title.
    int Index() const { return m_index; }

private:
    void ShowItem();

    const std::vector<TNewsInfo>& m_news;
    HWND m_mainWnd = nullptr;
    CRollUpTextUI* m_pRollText = nullptr;
    int m_index = -1;
    CWorkerThread m_delayThread{CWorkerThread::EStop::AtCancellationPoints};
};
