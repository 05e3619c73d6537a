// Figures of the window toolkit against a bare Win32 window of the same size doing the same
// work: building ~200 controls, laying them out and painting them once, and one full repaint.
// The bare window uses native child windows (STATIC and BUTTON) for the same controls.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "MessagePump.h"
#include "UIlib.h"

namespace {

// Twenty rows of 30 pixels take 600 of the 640 pixels of height, so no row falls outside the
// window and is left unpainted.
const int kWidth = 900, kHeight = 640, kRows = 20, kCols = 10;  // 200 controls
const int kRuns = 15;

using Bench::Median;
double Now() { return Bench::NowMs(); }

using TestSupport::PumpPending;

// The parity of r + c lays out a checkerboard of 100 buttons and 100 labels. MeasureBare repeats
// this parity, the row height of 30 and the gap of 2 as plain numbers, so a change here must be
// made there too or the two sides stop doing the same work.
std::wstring SkinXml() {
    std::wstring xml = L"<Window size=\"900,640\"><VerticalLayout bkcolor=\"#FFF0F0F0\">";
    for (int r = 0; r < kRows; ++r) {
        xml += L"<HorizontalLayout height=\"30\" childpadding=\"2\">";
        for (int c = 0; c < kCols; ++c) {
            // The longest item, a button in row 19, comes to fewer than 80 characters. Longer
            // attributes need a larger buffer, since the formatted text must fit in 200 together
            // with its terminator.
            wchar_t item[200];
            if ((r + c) % 2)
                swprintf(item, 200, L"<Button name=\"b%d_%d\" text=\"按钮%d\" bkcolor=\"#FF3C8CDC\" textcolor=\"#FFFFFFFF\"/>", r, c, c);
            else
                swprintf(item, 200, L"<Label name=\"l%d_%d\" text=\"标签%d\"/>", r, c, c);
            xml += item;
        }
        xml += L"</HorizontalLayout>";
    }
    xml += L"</VerticalLayout></Window>";
    return xml;
}

class BenchWnd : public WindowImplBase {
public:
    explicit BenchWnd(std::wstring xml) : m_xml(std::move(xml)) {}
    // Opens the protected paint manager to MeasureToolkit, which builds and attaches its trees
    // there directly.
    CPaintManagerUI& PM() { return m_PaintManager; }

protected:
    // Hands over the XML text itself in place of a file name, so the window needs no skin file on
    // disk.
    CDuiString GetSkinFileName() override { return CDuiString(m_xml.c_str()); }
    LPCTSTR GetWindowClassName() const override { return L"DuiBenchWnd"; }

private:
    std::wstring m_xml;
};

// The default procedure also erases the background, using the brush of the window class set in
// MeasureBare.
LRESULT CALLBACK BareProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ::DefWindowProcW(h, m, w, l); }

struct Figures {
    double build, repaint;
};

Figures MeasureToolkit(const std::wstring& xml) {
    std::vector<double> builds, repaints;
    BenchWnd wnd(xml);
    // The window itself is made once; each run rebuilds, lays out and paints the whole tree.
    wnd.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 0, kWidth, kHeight);
    PumpPending();
    for (int i = 0; i < kRuns; ++i) {
        // The clock covers parsing the XML, attaching the tree and painting it. RDW_UPDATENOW
        // paints before RedrawWindow returns, so the painting falls inside the measured time.
        double t0 = Now();
        CDialogBuilder builder;
        CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &wnd.PM());
        wnd.PM().AttachDialog(root);
        ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        builds.push_back(Now() - t0);
        PumpPending();  // the previous tree is freed here (delayed cleanup), outside the timing
    }
    // Repaints the tree that the last build run left attached, so this loop depends on the one
    // above.
    for (int i = 0; i < kRuns; ++i) {
        double t0 = Now();
        ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        repaints.push_back(Now() - t0);
    }
    ::DestroyWindow(wnd);
    PumpPending();
    return {Median(builds), Median(repaints)};
}

Figures MeasureBare() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BareProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    // Win32 takes a system colour as a class brush only in the form of its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BareBenchWnd";
    ::RegisterClassW(&wc);
    // WS_CLIPCHILDREN keeps the parent's background erase out of the areas its children cover.
    HWND wnd = ::CreateWindowExW(0, L"BareBenchWnd", L"bare", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth,
                                 kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    PumpPending();
    // A stock font belongs to the system, so it can be shared by all the children and is not
    // deleted.
    HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    std::vector<double> builds, repaints;
    for (int i = 0; i < kRuns; ++i) {
        double t0 = Now();
        std::vector<HWND> children;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                wchar_t text[32];
                swprintf(text, 32, (r + c) % 2 ? L"按钮%d" : L"标签%d", c);
                // Size and position are placeholders. Placing the children is a step of its own
                // below, so that layout is part of the measured work.
                HWND child = ::CreateWindowExW(0, (r + c) % 2 ? L"BUTTON" : L"STATIC", text, WS_CHILD | WS_VISIBLE,
                                               0, 0, 10, 10, wnd, nullptr, wc.hInstance, nullptr);
                ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
                children.push_back(child);
            }
        // With these sizes (900 - 18) / 10 gives 88. Ten columns and nine gaps then fill 898
        // pixels, and the remainder of 2 stays free at the right edge.
        int w = (kWidth - (kCols - 1) * 2) / kCols;
        for (size_t k = 0; k < children.size(); ++k) {
            // Turns the flat creation order back into row and column: k = 37 gives row 3, column
            // 7, hence x = 630 and y = 90. MoveWindow gets FALSE so that painting waits for the
            // single RedrawWindow below.
            int r = static_cast<int>(k) / kCols, c = static_cast<int>(k) % kCols;
            ::MoveWindow(children[k], c * (w + 2), r * 30, w, 30, FALSE);
        }
        ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        builds.push_back(Now() - t0);
        // The children of the last run stay, because the repaint loop needs them; they go with
        // their parent at the end. The others are destroyed after the time is taken.
        if (i + 1 < kRuns)
            for (HWND child : children) ::DestroyWindow(child);
        PumpPending();
    }
    for (int i = 0; i < kRuns; ++i) {
        double t0 = Now();
        ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        repaints.push_back(Now() - t0);
    }
    ::DestroyWindow(wnd);
    PumpPending();
    return {Median(builds), Median(repaints)};
}

}  // namespace

int main() {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    std::wstring xml = SkinXml();
    Figures bare = MeasureBare();
    // The bare window is already destroyed here, so the two are never on the screen together. A
    // ratio above 1 means the toolkit is slower: 6 ms against 4 ms prints 1.50.
    Figures kit = MeasureToolkit(xml);
    std::printf("controls: %d, window %dx%d, median of %d runs\n", kRows * kCols, kWidth, kHeight, kRuns);
    std::printf("build+layout+paint: toolkit %.2f ms, bare Win32 %.2f ms, ratio %.2f\n", kit.build, bare.build,
                kit.build / bare.build);
    std::printf("full repaint:       toolkit %.2f ms, bare Win32 %.2f ms, ratio %.2f\n", kit.repaint, bare.repaint,
                kit.repaint / bare.repaint);
    return 0;
}
