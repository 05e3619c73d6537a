/*
 * Paints a button's background picture cut to an ellipse, with a ring around it. SetAttribute
 * takes picture, ring colour and width from the skin, and PaintBkImage gets the colour from
 * RingColor before it draws ring, picture and ring again. The picture is loaded and decoded at
 * each paint, so a new bkimage needs only a repaint. GDI+ must be running before the first paint.
 */
#include "client/core/controls/HeadUI.h"

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>
#include <shlwapi.h>

#include <cwchar>
#include <memory>
#include <vector>

namespace {

// The picture of a skin file as a GDI+ bitmap, or null when it cannot be read or decoded.
std::unique_ptr<Gdiplus::Bitmap> LoadSkinPicture(const CDuiString& imageText) {
    // The text may be a bare file name or carry attributes such as file='...'; only the file part
    // is used here.
    TDrawInfo info = CRenderEngine::ParseImageString(imageText);
    if (info.sFile.IsEmpty()) return nullptr;
    std::vector<unsigned char> data;
    if (!CPaintManagerUI::LoadSkinFile(info.sFile, data) || data.empty()) return nullptr;
    IStream* stream = ::SHCreateMemStream(data.data(), static_cast<UINT>(data.size()));
    if (!stream) return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
    // The bitmap holds its own reference to the stream, so this one can go while the picture is
    // still in use.
    stream->Release();
    // FromStream can return an object even when decoding failed; only its status tells.
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) bitmap.reset();
    return bitmap;
}

}  // namespace

CHeadUI::CHeadUI() = default;
CHeadUI::~CHeadUI() = default;

LPCTSTR CHeadUI::GetClass() const { return L"HeadIconUI"; }

LPVOID CHeadUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"HeadIcon") == 0) return static_cast<CHeadUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void CHeadUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"bkimage") == 0) {
        SetBkImage(pstrValue);
        Invalidate();
    } else if (std::wcscmp(pstrName, L"defaultbkimage") == 0) {
        m_sDefaultBkImage = pstrValue;
    } else if (std::wcscmp(pstrName, L"pencolor") == 0) {
        LPCTSTR p = pstrValue;
        if (*p == L'#') ++p;
        // The value is AARRGGBB in hex: "#FF3366CC" gives an opaque ring, while "#3366CC" has
        // alpha 0 and draws an invisible one.
        m_dwPenColor = static_cast<DWORD>(std::wcstoul(p, nullptr, 16));
    } else if (std::wcscmp(pstrName, L"autopencolor") == 0) {
        m_bAutoPenColor = std::wcscmp(pstrValue, L"true") == 0;
    } else if (std::wcscmp(pstrName, L"penwidth") == 0) {
        m_nPenWidth = static_cast<int>(std::wcstol(pstrValue, nullptr, 10));
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

DWORD CHeadUI::RingColor() const {
    if (!m_bAutoPenColor) return m_dwPenColor;
    // Samples the screen just inside the rectangle's top-left corner, which the ellipse leaves
    // uncovered at ordinary sizes, so the ring takes the colour of its surroundings.
    POINT pt = {m_rcItem.left + 1, m_rcItem.top + 1};
    if (m_pManager && m_pManager->GetPaintWindow()) ::ClientToScreen(m_pManager->GetPaintWindow(), &pt);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = screen ? ::GetPixel(screen, pt.x, pt.y) : CLR_INVALID;
    if (screen) ::ReleaseDC(nullptr, screen);
    if (c == CLR_INVALID) return m_dwPenColor;
    // COLORREF holds red in the low byte and GDI+ expects it above green and blue: RGB(0x11, 0x22,
    // 0x33), stored as 0x00332211, becomes 0xFF112233.
    return 0xFF000000 | (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) |
           GetBValue(c);
}

void CHeadUI::PaintBkImage(HDC hDC) {
    const int x = m_rcItem.left;
    const int y = m_rcItem.top;
    const int w = m_rcItem.right - m_rcItem.left;
    const int h = m_rcItem.bottom - m_rcItem.top;
    if (w <= 0 || h <= 0) return;
    Gdiplus::Graphics graphics(hDC);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen pen(Gdiplus::Color(RingColor()), static_cast<Gdiplus::REAL>(m_nPenWidth));
    // Drawn one pixel outside the picture and before the clip is set, which would otherwise cut it
    // off.
    graphics.DrawEllipse(&pen, x - 1, y - 1, w + 2, h + 2);
    Gdiplus::GraphicsPath path;
    path.AddEllipse(x, y, w, h);
    graphics.SetClip(&path);
    std::unique_ptr<Gdiplus::Bitmap> picture = LoadSkinPicture(m_sBkImage);
    if (picture) graphics.DrawImage(picture.get(), x, y, w, h);
    // GDI+ clips without smoothing, so this second ring covers the picture's jagged edge; the clip
    // still applies and only the stroke's inner half shows.
    graphics.DrawEllipse(&pen, x, y, w, h);
}
