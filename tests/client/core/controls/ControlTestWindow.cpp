/*
 * Gives the control tests a window that records each notification before the base class handles
 * it, and a memory bitmap whose pixels can be read once a control is painted into it.
 */
#include "ControlTestWindow.h"

#include "client/core/controls/ClientControls.h"

namespace ctltest {

void Pump(int ms) {
    TestSupport::PumpOptions options = TestSupport::ToolkitPumpOptions();
    options.sliceMs = 10;
    TestSupport::Pump(ms > 0 ? static_cast<DWORD>(ms) : 0, options);
}

void ControlWindow::Notify(TNotifyUI& msg) {
    // A notification without a sender is recorded with an empty name.
    notices.push_back({msg.sType.Str(), msg.pSender ? msg.pSender->GetName().Str() : std::wstring()});
    WindowImplBase::Notify(msg);
}

CControlUI* ControlWindow::CreateControl(LPCTSTR pstrClass) { return CreateClientControl(pstrClass); }

int ControlWindow::Count(const std::wstring& type, const std::wstring& sender) const {
    int n = 0;
    for (const Notice& x : notices)
        if (x.type == type && x.sender == sender) ++n;
    return n;
}

MemorySurface::MemorySurface(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, so that Pixel can index y * width +
    // x.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    m_dc = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    m_bitmap.Reset(::CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    m_bits = static_cast<DWORD*>(bits);
    m_old = ::SelectObject(m_dc, m_bitmap.Get());
    RECT rc = {0, 0, width, height};
    CScopedGdiObject<HBRUSH> brush(::CreateSolidBrush(fill));
    ::FillRect(m_dc, &rc, brush.Get());
}

MemorySurface::~MemorySurface() {
    ::SelectObject(m_dc, m_old);
    // GDI does not delete a bitmap that is still selected into a DC, so the old one is put back
    // first.
    m_bitmap.Reset();
    ::DeleteDC(m_dc);
}

DWORD MemorySurface::Pixel(int x, int y) const {
    // The mark for a bad position has its top byte set, so it never equals a real pixel, whose top
    // byte is masked off.
    if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0xDEADBEEF;
    ::GdiFlush();
    return m_bits[y * m_width + x] & 0x00FFFFFF;
}

void MemorySurface::Paint(CControlUI* control) { control->DoPaint(m_dc, control->GetPos()); }

}  // namespace ctltest
