#include "ControlTestWindow.h"

#include "client/core/controls/ClientControls.h"

namespace ctltest {

bool UseSkinArchiveFromResource() {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
    HINSTANCE inst = CPaintManagerUI::GetResourceDll();
    HRSRC res = ::FindResourceW(inst, L"IDR_ZIPRES", L"ZIPRES");
    if (!res) return false;
    HGLOBAL h = ::LoadResource(inst, res);
    DWORD size = ::SizeofResource(inst, res);
    if (!h || !size) return false;
    CPaintManagerUI::SetResourceZip(::LockResource(h), size);
    return true;
}

void Pump(int ms) {
    DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
    MSG msg;
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void ControlWindow::Notify(TNotifyUI& msg) {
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
    m_bitmap.Reset();
    ::DeleteDC(m_dc);
}

DWORD MemorySurface::Pixel(int x, int y) const {
    if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0xDEADBEEF;
    ::GdiFlush();
    return m_bits[y * m_width + x] & 0x00FFFFFF;
}

void MemorySurface::Paint(CControlUI* control) { control->DoPaint(m_dc, control->GetPos()); }

void SendMouse(HWND hWnd, UINT msg, int x, int y, WPARAM keys) {
    ::SendMessageW(hWnd, msg, keys, MAKELPARAM(x, y));
}

}  // namespace ctltest
