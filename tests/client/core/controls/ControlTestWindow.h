// One skinned window shared by the control tests (creating and destroying top-level windows is
// slow under Wine), built from XML text with the client's control factory, recording the
// notifications it gets; and a 32-bit memory surface to paint single controls into.
#pragma once

#include <string>
#include <vector>

#include "SkinForTests.h"
#include "ToolkitForTests.h"
#include "UIlib.h"
#include "tools/ScopedHandle.h"

namespace ctltest {

using TestSupport::SendMouse;
using TestSupport::UseSkinArchiveFromResource;
// Runs the thread's messages through the toolkit's pre-translation for about ms milliseconds.
void Pump(int ms);

class ControlWindow : public WindowImplBase {
public:
    explicit ControlWindow(std::wstring xml) : m_xml(std::move(xml)) {}
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    template <class T>
    T* Find(LPCTSTR name) { return static_cast<T*>(m_PaintManager.FindControl(name)); }
    int Count(const std::wstring& type, const std::wstring& sender) const;
    void Clear() { notices.clear(); }

    struct Notice {
        std::wstring type;
        std::wstring sender;
    };
    std::vector<Notice> notices;

protected:
    CDuiString GetSkinFileName() override { return CDuiString(m_xml.c_str()); }
    LPCTSTR GetWindowClassName() const override { return L"ControlTestWnd"; }

private:
    std::wstring m_xml;
};

// A top-down 32-bit DIB the size of the window's client area, filled with one colour.
class MemorySurface {
public:
    MemorySurface(int width, int height, COLORREF fill);
    ~MemorySurface();
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;
    HDC DC() const { return m_dc; }
    // The pixel as 0xRRGGBB.
    DWORD Pixel(int x, int y) const;
    // Paints one control as its window would (its whole rectangle).
    void Paint(CControlUI* control);

private:
    HDC m_dc = nullptr;
    CScopedGdiObject<HBITMAP> m_bitmap;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace ctltest
