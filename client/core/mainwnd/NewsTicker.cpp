#include "client/core/mainwnd/NewsTicker.h"

#include "common/WindowMessages.h"
#include "client/core/PageTargets.h"
#include "client/core/controls/RollUpTextUI.h"
#include "tools/text/TextConvert.h"

namespace {

void NewsDelayThread(const CWorkerThread& delay) {
    for (int i = 0; i < CNewsTicker::kDelaySteps; ++i) {
        pthread_testcancel();
        ::Sleep(CNewsTicker::kDelayStepMs);
    }
    delay.Post(WM_NEXT_NEWS);
}

}  // namespace

CNewsTicker::CNewsTicker(const std::vector<TNewsInfo>& news) : m_news(news) {}

CNewsTicker::~CNewsTicker() { Stop(); }

void CNewsTicker::Attach(HWND mainWnd, CRollUpTextUI* rollText) {
    m_mainWnd = mainWnd;
    m_pRollText = rollText;
}

bool CNewsTicker::IsNewsLine(const CControlUI* control) const {
    return control && control == static_cast<const CControlUI*>(m_pRollText);
}

void CNewsTicker::Restart() {
    if (m_news.empty()) return;
    m_index = 0;
    ShowItem();
}

void CNewsTicker::ShowItem() {
    if (!m_pRollText || m_index < 0 || m_index >= static_cast<int>(m_news.size())) return;
    m_pRollText->SetText(AnsiToWide(m_news[m_index].title).c_str());
    m_pRollText->StartRoll();
}

void CNewsTicker::ShowNext() {
    if (m_news.empty()) return;
    ++m_index;
    if (m_index >= static_cast<int>(m_news.size()) || m_index < 0) m_index = 0;
    ShowItem();
}

void CNewsTicker::OnRollEnd() {
    // The newest delay is the one kept; an older one still waiting is ended first so that no
    // thread is left unjoined.
    Stop();
    m_delayThread.Start(m_mainWnd, &NewsDelayThread);
}

void CNewsTicker::OpenLink() const {
    if (m_index < 0 || m_index >= static_cast<int>(m_news.size())) return;
    OpenInIE(m_news[m_index].link);
}

void CNewsTicker::Stop() { m_delayThread.Stop(); }
