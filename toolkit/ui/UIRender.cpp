/*
 * Turns image bytes and skin attribute strings into GDI bitmaps and draw settings, and paints
 * images, colours, lines and text onto a device context. An image string is parsed into draw
 * settings, its bitmap is fetched through the paint manager and painted whole or as a nine-grid,
 * clipped to the paint rectangle. Loading premultiplies the pixels, which the later alpha blending
 * depends on. Tagged text goes through three stages: runs of one style, then measured lines, then
 * output, with measuring and drawing sharing the same layout. GDI+ is started on the first image
 * load and decodes images, while painting itself uses plain GDI.
 */
#include "ui/UIRender.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <mutex>

using std::max;
using std::min;
#include <objidl.h>
#include <gdiplus.h>

#include "ui/UIManager.h"
#include "tools/system/ScopedHandle.h"

namespace {

// The token from startup is what shutdown needs; both it and the flag are touched only with the
// lock held.
ULONG_PTR g_gdiplusToken = 0;
bool g_gdiplusStarted = false;
std::mutex g_gdiplusLock;  // windows of two threads may load their first images at once

// Cheap to call before each load. When startup fails the flag stays false, so the next load tries
// again, and callers must test the flag afterwards because nothing is returned.
void EnsureGdiplus() {
    std::lock_guard<std::mutex> lock(g_gdiplusLock);
    if (g_gdiplusStarted) return;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr) == Gdiplus::Ok) g_gdiplusStarted = true;
}

// Stops at the terminating null, since that is not a blank, so an all-blank string yields a
// pointer to its end. The pointer must not be null.
const wchar_t* SkipBlanks(const wchar_t* p) {
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
    return p;
}

}  // namespace

// Clearing the flag lets a later load start GDI+ again. Objects from GdiplusLoadImage must be
// deleted before this call, because GDI+ objects may not outlive the shutdown; a TImageInfo holds
// a plain GDI bitmap and is not affected.
void UIShutdownGdiplus() {
    std::lock_guard<std::mutex> lock(g_gdiplusLock);
    if (g_gdiplusStarted) {
        Gdiplus::GdiplusShutdown(g_gdiplusToken);
        g_gdiplusStarted = false;
    }
}

// The info owns its bitmap, so the handle must not be used, or still be selected into a device
// context, once the info is deleted.
TImageInfo::~TImageInfo() {
    if (hBitmap) ::DeleteObject(hBitmap);
}

namespace UIAttr {

// Reads up to four numbers in the order left, top, right, bottom. Numbers that are absent stay 0:
// "5,6" gives left 5, top 6, right 0, bottom 0.
RECT ParseRect(LPCTSTR value) {
    RECT rc = {0, 0, 0, 0};
    if (!value) return rc;
    LONG* parts[4] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
    const wchar_t* p = value;
    for (int i = 0; i < 4 && *p; ++i) {
        wchar_t* end = nullptr;
        *parts[i] = std::wcstol(p, &end, 10);
        // No digits were found, so end did not move; stopping here leaves the remaining sides at
        // 0.
        if (end == p) break;
        p = end;
        // Any single character counts as the separator, and the test keeps the pointer from
        // stepping past the end of the string.
        if (*p) ++p;  // the separator
    }
    return rc;
}

// Takes "10,20" as cx 10 and cy 20. A lone "10" leaves cy at 0, because nothing follows the first
// number.
SIZE ParseSize(LPCTSTR value) {
    SIZE sz = {0, 0};
    if (!value) return sz;
    wchar_t* end = nullptr;
    sz.cx = std::wcstol(value, &end, 10);
    if (end && *end) sz.cy = std::wcstol(end + 1, &end, 10);
    return sz;
}

// Accepts hexadecimal digits with an optional "#" and an optional "0x" before them. The result is
// laid out as alpha, red, green, blue from the high byte down.
DWORD ParseColor(LPCTSTR value) {
    if (!value) return 0;
    const wchar_t* p = SkipBlanks(value);
    if (*p == L'#') ++p;
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) p += 2;
    size_t digits = 0;
    while (std::iswxdigit(p[digits])) ++digits;
    DWORD c = static_cast<DWORD>(std::wcstoul(std::wstring(p, digits).c_str(), nullptr, 16));
    // Exactly six digits mean a colour without alpha, which is made opaque: "#FF0000" becomes
    // 0xFFFF0000. Eight digits keep their own alpha, so "#80FF0000" stays 0x80FF0000.
    if (digits == 6) c |= 0xFF000000;
    return c;
}

// The match is exact and case-sensitive: "TRUE" and "1" both count as false, as does null.
bool ParseBool(LPCTSTR value) { return value && std::wcscmp(value, L"true") == 0; }

int ParseInt(LPCTSTR value) { return value ? static_cast<int>(std::wcstol(value, nullptr, 10)) : 0; }

// Reads one name=value pair and moves p past it, so a caller loops until false. For file='a.png'
// fade='128' the first call gives file and a.png, the second fade and 128. False means the end of
// the string, a name with no equals sign, or an empty name; the outputs may already have been
// changed by then.
bool NextPair(LPCTSTR& p, CDuiString& name, CDuiString& value) {
    p = SkipBlanks(p);
    if (!*p) return false;
    const wchar_t* start = p;
    while (*p && *p != L'=' && *p != L' ' && *p != L'\t') ++p;
    name.Assign(start, static_cast<int>(p - start));
    p = SkipBlanks(p);
    if (*p != L'=') return false;
    p = SkipBlanks(p + 1);
    wchar_t quote = *p;
    if (quote != L'"' && quote != L'\'') {
        // An unquoted value runs to the next blank.
        start = p;
        while (*p && *p != L' ' && *p != L'\t') ++p;
        value.Assign(start, static_cast<int>(p - start));
        return !name.IsEmpty();
    }
    // A quoted value runs to the same kind of quote that opened it, so it may hold blanks or the
    // other quote. With no closing quote it runs to the end of the string.
    start = ++p;
    while (*p && *p != quote) ++p;
    value.Assign(start, static_cast<int>(p - start));
    if (*p) ++p;
    return !name.IsEmpty();
}

}  // namespace UIAttr

// Decodes an image into a top-down 32-bit bitmap with premultiplied alpha. A non-zero mask names a
// colour to make transparent. Returns null when the data is empty or any step fails; otherwise the
// caller owns the result and releases it with FreeImage.
TImageInfo* CRenderEngine::LoadImageFromMemory(const unsigned char* data, size_t size, DWORD mask) {
    if (!data || size == 0) return nullptr;
    EnsureGdiplus();
    if (!g_gdiplusStarted) return nullptr;
    // CreateStreamOnHGlobal needs a movable block. Copying the data also means the caller's buffer
    // is not needed after this call.
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!hMem) return nullptr;
    void* dst = ::GlobalLock(hMem);
    memcpy(dst, data, size);
    ::GlobalUnlock(hMem);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release. Only when no stream
    // was made must the block be freed here.
    if (FAILED(::CreateStreamOnHGlobal(hMem, TRUE, &stream))) {
        ::GlobalFree(hMem);
        return nullptr;
    }
    TImageInfo* info = nullptr;
    {
        // The inner scope destroys the bitmap before the stream is released, because GDI+ may read
        // from the stream for as long as the bitmap lives.
        Gdiplus::Bitmap bitmap(stream);
        if (bitmap.GetLastStatus() == Gdiplus::Ok && bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0) {
            int w = static_cast<int>(bitmap.GetWidth());
            int h = static_cast<int>(bitmap.GetHeight());
            Gdiplus::Rect rect(0, 0, w, h);
            Gdiplus::BitmapData bits;
            // Whatever the source format, the locked pixels arrive as 32-bit ARGB with colours not
            // yet multiplied by alpha.
            if (bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &bits) == Gdiplus::Ok) {
                BITMAPINFO bmi = {};
                bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                bmi.bmiHeader.biWidth = w;
                // A negative height makes row 0 the top row, matching the order in which the rows
                // are copied below.
                bmi.bmiHeader.biHeight = -h;
                bmi.bmiHeader.biPlanes = 1;
                bmi.bmiHeader.biBitCount = 32;
                bmi.bmiHeader.biCompression = BI_RGB;
                void* pixels = nullptr;
                HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pixels, nullptr, 0);
                if (hBitmap) {
                    bool alpha = false;
                    for (int y = 0; y < h; ++y) {
                        // Source rows are stepped by the stride GDI+ reports, while destination
                        // rows are exactly w * 4 bytes, as 32-bit rows need no padding.
                        const BYTE* src = static_cast<const BYTE*>(bits.Scan0) + y * bits.Stride;
                        BYTE* out = static_cast<BYTE*>(pixels) + y * w * 4;
                        for (int x = 0; x < w; ++x) {
                            BYTE b = src[x * 4], g = src[x * 4 + 1], r = src[x * 4 + 2], a = src[x * 4 + 3];
                            DWORD rgb = (static_cast<DWORD>(r) << 16) | (g << 8) | b;
                            // Only the low 24 bits of the mask are compared. With mask 0xFFFF00FF
                            // a pixel of red 255, green 0, blue 255 gets alpha 0, and the
                            // multiplication below then zeroes its colours too. A mask of 0 turns
                            // this off, so black has to be given with alpha bits, as 0xFF000000.
                            if (mask && (rgb == (mask & 0x00FFFFFF))) a = 0;
                            // One pixel that is not fully opaque is enough to send the whole image
                            // through AlphaBlend instead of a plain copy.
                            if (a < 255) alpha = true;
                            // AlphaBlend expects colours already multiplied by alpha: blue 200 at
                            // alpha 128 is stored as 200 * 128 / 255 = 100.
                            out[x * 4] = static_cast<BYTE>(b * a / 255);
                            out[x * 4 + 1] = static_cast<BYTE>(g * a / 255);
                            out[x * 4 + 2] = static_cast<BYTE>(r * a / 255);
                            out[x * 4 + 3] = a;
                        }
                    }
                    // From here the info owns the bitmap. If the bitmap could not be created, info
                    // stays null and the bits are still unlocked.
                    info = new TImageInfo;
                    info->hBitmap = hBitmap;
                    info->nX = w;
                    info->nY = h;
                    info->alphaChannel = alpha;
                    info->dwMask = mask;
                }
                bitmap.UnlockBits(&bits);
            }
        }
    }
    stream->Release();
    return info;
}

// Reads the bytes through the skin loader and decodes them. A file that cannot be loaded, or one
// that is empty, gives null.
TImageInfo* CRenderEngine::LoadImage(LPCTSTR bitmap, LPCTSTR type, DWORD mask) {
    if (!bitmap || !*bitmap) return nullptr;
    std::vector<unsigned char> data;
    if (!CPaintManagerUI::LoadSkinFile(bitmap, data)) return nullptr;
    return LoadImageFromMemory(data.data(), data.size(), mask);
}

// Deleting runs the destructor, which releases the bitmap; null is accepted.
void CRenderEngine::FreeImage(TImageInfo* info) { delete info; }

// Returns a GDI+ image for callers that draw with GDI+ themselves. The caller deletes it, and must
// do so before UIShutdownGdiplus.
Gdiplus::Image* CRenderEngine::GdiplusLoadImage(LPCTSTR pstrPath) {
    std::vector<unsigned char> data;
    if (!pstrPath || !CPaintManagerUI::LoadSkinFile(pstrPath, data) || data.empty()) return nullptr;
    EnsureGdiplus();
    if (!g_gdiplusStarted) return nullptr;
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, data.size());
    if (!hMem) return nullptr;
    memcpy(::GlobalLock(hMem), data.data(), data.size());
    ::GlobalUnlock(hMem);
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(hMem, TRUE, &stream))) {
        ::GlobalFree(hMem);
        return nullptr;
    }
    Gdiplus::Bitmap* copy = nullptr;
    {
        // GDI+ reads a stream-backed image lazily: draw it into a bitmap of its own so the stream can go.
        Gdiplus::Bitmap source(stream);
        if (source.GetLastStatus() == Gdiplus::Ok && source.GetWidth() > 0 && source.GetHeight() > 0) {
            // The copy has its own 32-bit pixels, so it stays usable after the source and its
            // stream are gone.
            copy = new Gdiplus::Bitmap(static_cast<INT>(source.GetWidth()), static_cast<INT>(source.GetHeight()),
                                       PixelFormat32bppARGB);
            Gdiplus::Graphics g(copy);
            g.DrawImage(&source, 0, 0, static_cast<INT>(source.GetWidth()), static_cast<INT>(source.GetHeight()));
        }
    }
    stream->Release();
    // A copy whose last operation failed is dropped, so the caller gets either a usable image or
    // null.
    if (copy && copy->GetLastStatus() != Gdiplus::Ok) {
        delete copy;
        copy = nullptr;
    }
    return copy;
}

TDrawInfo CRenderEngine::ParseImageString(LPCTSTR pStrImage) {
    TDrawInfo info;
    if (!pStrImage) return info;
    const wchar_t* p = SkipBlanks(pStrImage);
    // Without an equals sign, or without a quote of either kind, the string is taken whole as a
    // file name, so "a.png" needs no attribute syntax. As soon as both occur it is read as pairs.
    if (!std::wcschr(p, L'=') || (!std::wcschr(p, L'\'') && !std::wcschr(p, L'"'))) {
        info.sFile = p;
        return info;
    }
    CDuiString name, value;
    // Names may come in any order, unknown ones are skipped, and a repeated name overwrites the
    // earlier value.
    while (UIAttr::NextPair(p, name, value)) {
        if (name == L"file" || name == L"res") {
            info.sFile = value;
        } else if (name == L"dest") {
            info.rcDest = UIAttr::ParseRect(value);
            // The flag records that a rectangle was given, which the rectangle's own values cannot
            // tell: an explicit 0,0,0,0 differs from no dest at all. The flag for source works the
            // same way.
            info.bDest = true;
        } else if (name == L"source") {
            info.rcSource = UIAttr::ParseRect(value);
            info.bSource = true;
        } else if (name == L"corner") {
            info.rcCorner = UIAttr::ParseRect(value);
        } else if (name == L"mask") {
            info.dwMask = UIAttr::ParseColor(value);
        } else if (name == L"fade") {
            // The cast keeps only the low eight bits, so values belong in the range 0 to 255,
            // where 255 is fully opaque.
            info.uFade = static_cast<BYTE>(UIAttr::ParseInt(value));
        } else if (name == L"hole") {
            info.bHole = UIAttr::ParseBool(value);
        } else if (name == L"xtiled") {
            info.bXTiled = UIAttr::ParseBool(value);
        } else if (name == L"ytiled") {
            info.bYTiled = UIAttr::ParseBool(value);
        }
    }
    return info;
}

// Returns false when there is no image to draw, and true when the image was found, even if it lies
// outside the area being painted. The modifier string can replace only dest, source and fade;
// file, mask and corner stay those of the base string.
bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify) {
    if (!pManager || !pStrImage || !*pStrImage) return false;
    TDrawInfo info = ParseImageString(pStrImage);
    if (pStrModify && *pStrModify) {
        TDrawInfo mod = ParseImageString(pStrModify);
        if (mod.bDest) { info.rcDest = mod.rcDest; info.bDest = true; }
        if (mod.bSource) { info.rcSource = mod.rcSource; info.bSource = true; }
        // A fade of 255 in the modifier counts as not given, so the modifier can set a fade but
        // cannot lift one set in the base string.
        if (mod.uFade != 255) info.uFade = mod.uFade;
    }
    if (info.sFile.IsEmpty()) return false;
    const TImageInfo* image = pManager->GetImageEx(info.sFile, nullptr, info.dwMask);
    if (!image) return false;
    RECT rcDest = rcItem;
    // The dest rectangle is relative to the item's top-left corner and is cut at its right and
    // bottom edges. For an item at 100,50,200,80 a dest of 10,5,300,20 becomes 110,55,200,70.
    if (info.bDest) {
        rcDest.left = rcItem.left + info.rcDest.left;
        rcDest.top = rcItem.top + info.rcDest.top;
        rcDest.right = rcItem.left + info.rcDest.right;
        rcDest.bottom = rcItem.top + info.rcDest.bottom;
        if (rcDest.right > rcItem.right) rcDest.right = rcItem.right;
        if (rcDest.bottom > rcItem.bottom) rcDest.bottom = rcItem.bottom;
    }
    RECT rcSource = {0, 0, image->nX, image->nY};
    // The source part is in image pixels; its right and bottom are limited to the image size so
    // that no pixels beyond it are requested.
    if (info.bSource) {
        rcSource = info.rcSource;
        if (rcSource.right > image->nX) rcSource.right = image->nX;
        if (rcSource.bottom > image->nY) rcSource.bottom = image->nY;
    }
    RECT rcTemp;
    // Skips the drawing when nothing would show, first against the item and then against the area
    // being repainted.
    if (!::IntersectRect(&rcTemp, &rcDest, &rcItem)) return true;
    if (!::IntersectRect(&rcTemp, &rcDest, &rcPaint)) return true;
    DrawImage(hDC, image->hBitmap, rcDest, rcPaint, rcSource, info.rcCorner, image->alphaChannel, info.uFade,
              info.bHole);
    return true;
}

namespace {

// Copies one rectangle by the cheapest call that fits: a blend if transparency or fading is
// involved, a straight copy for equal sizes, a stretch otherwise.
void BlendPart(HDC hDC, HDC hMem, const RECT& dst, const RECT& src, bool alpha, BYTE fade) {
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = src.right - src.left, sh = src.bottom - src.top;
    // Nine-grid cells are often empty, for example the left column when the left corner is 0, or
    // are inverted when the target is narrower than its two corners. Both are skipped here.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    if (alpha || fade < 255) {
        // The fade scales the whole image on top of each pixel's own alpha. The source therefore
        // needs premultiplied colours and filled alpha bytes, as LoadImageFromMemory produces,
        // even when an opaque image is merely faded.
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
        ::AlphaBlend(hDC, dst.left, dst.top, dw, dh, hMem, src.left, src.top, sw, sh, bf);
    } else if (dw == sw && dh == sh) {
        ::BitBlt(hDC, dst.left, dst.top, dw, dh, hMem, src.left, src.top, SRCCOPY);
    } else {
        ::StretchBlt(hDC, dst.left, dst.top, dw, dh, hMem, src.left, src.top, sw, sh, SRCCOPY);
    }
}

}  // namespace

// The corners are sizes measured inward from each edge, not coordinates. The hole flag leaves out
// the middle cell and has an effect only when some corner is non-zero.
void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                              const RECT& rcCorners, bool alphaChannel, BYTE uFade, bool hole) {
    if (!hDC || !hBitmap) return;
    HDC hMem = ::CreateCompatibleDC(hDC);
    HGDIOBJ old = ::SelectObject(hMem, hBitmap);
    // The clip is narrowed to the paint rectangle for this image only, and restoring the saved
    // state brings the caller's clip back.
    int savedDc = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rcPaint.left, rcPaint.top, rcPaint.right, rcPaint.bottom);
    const RECT& c = rcCorners;
    const RECT& s = rcBmpPart;
    if (c.left == 0 && c.top == 0 && c.right == 0 && c.bottom == 0) {
        BlendPart(hDC, hMem, rc, s, alphaChannel, uFade);
    } else {
        // Nine-grid: corners keep their size, edges and middle stretch.
        int xs[4] = {rc.left, rc.left + c.left, rc.right - c.right, rc.right};
        // Four cut positions per axis bound three cells. With a target 100 wide, a source 30 wide
        // and corners of 10, the target cuts are 0, 10, 90, 100 and the source cuts 0, 10, 20, 30,
        // so 10 middle pixels stretch over 80.
        int ys[4] = {rc.top, rc.top + c.top, rc.bottom - c.bottom, rc.bottom};
        int sx[4] = {s.left, s.left + c.left, s.right - c.right, s.right};
        int sy[4] = {s.top, s.top + c.top, s.bottom - c.bottom, s.bottom};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (hole && i == 1 && j == 1) continue;
                RECT d = {xs[i], ys[j], xs[i + 1], ys[j + 1]};
                RECT r = {sx[i], sy[j], sx[i + 1], sy[j + 1]};
                BlendPart(hDC, hMem, d, r, alphaChannel, uFade);
            }
        }
    }
    ::RestoreDC(hDC, savedDc);
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);
}

// Fills a rectangle with an alpha-red-green-blue colour, choosing the method by its alpha.
void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    if (color <= 0x00FFFFFF) return;  // fully transparent
    BYTE alpha = static_cast<BYTE>(color >> 24);
    // An opaque text-out with no text fills the rectangle without creating a brush. It leaves the
    // context's background colour changed.
    if (alpha == 255) {
        ::SetBkColor(hDC, ToColorRef(color));
        ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        return;
    }
    // A translucent colour: blend a 1x1 premultiplied pixel over the rectangle.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 1;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    CScopedGdiObject<HBITMAP> hbmp(::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!hbmp) return;
    BYTE* px = static_cast<BYTE*>(bits);
    // Bytes go in the order blue, green, red, alpha, each colour premultiplied. For 0x80FF0000
    // alpha is 128 and red is 255 * 128 / 255 = 128.
    px[0] = static_cast<BYTE>((color & 0xFF) * alpha / 255);
    px[1] = static_cast<BYTE>(((color >> 8) & 0xFF) * alpha / 255);
    px[2] = static_cast<BYTE>(((color >> 16) & 0xFF) * alpha / 255);
    px[3] = alpha;
    HDC hMem = ::CreateCompatibleDC(hDC);
    // The previous bitmap must be selected back before the memory context is deleted and hbmp
    // leaves scope, as a bitmap cannot be deleted while it is selected.
    HGDIOBJ old = ::SelectObject(hMem, hbmp.Get());
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMem, 0, 0, 1, 1, bf);
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);
}

// Blends from the first colour to the second, top to bottom when bVertical is set and left to
// right otherwise. The alpha of both colours is ignored.
void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical) {
    TRIVERTEX v[2];
    v[0].x = rc.left;
    v[0].y = rc.top;
    // Vertex channels are 16 bits wide, so each 8-bit value moves to the high byte: 0x80 becomes
    // 0x8000.
    v[0].Red = static_cast<COLOR16>(((dwFirst >> 16) & 0xFF) << 8);
    v[0].Green = static_cast<COLOR16>(((dwFirst >> 8) & 0xFF) << 8);
    v[0].Blue = static_cast<COLOR16>((dwFirst & 0xFF) << 8);
    v[0].Alpha = 0xFF00;
    v[1].x = rc.right;
    v[1].y = rc.bottom;
    v[1].Red = static_cast<COLOR16>(((dwSecond >> 16) & 0xFF) << 8);
    v[1].Green = static_cast<COLOR16>(((dwSecond >> 8) & 0xFF) << 8);
    v[1].Blue = static_cast<COLOR16>((dwSecond & 0xFF) << 8);
    v[1].Alpha = 0xFF00;
    // The gradient rectangle names its two corners by index into the vertex array: 0 is the top
    // left, 1 the bottom right.
    GRADIENT_RECT gr = {0, 1};
    ::GradientFill(hDC, v, 2, &gr, 1, bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// Draws from the rectangle's top-left to its bottom-right corner, so a horizontal line needs top
// equal to bottom. LineTo leaves out the end point itself.
void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    CScopedGdiObject<HPEN> pen(::CreatePen(PS_SOLID, nSize, ToColorRef(dwPenColor)));
    HGDIOBJ old = ::SelectObject(hDC, pen.Get());
    POINT pt;
    ::MoveToEx(hDC, rc.left, rc.top, &pt);
    ::LineTo(hDC, rc.right, rc.bottom);
    ::SelectObject(hDC, old);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    // The inside-frame style keeps a thick pen within the rectangle instead of centring it on the
    // edge.
    CScopedGdiObject<HPEN> pen(::CreatePen(PS_SOLID | PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor)));
    HGDIOBJ old = ::SelectObject(hDC, pen.Get());
    // The hollow brush leaves the interior untouched; being a stock object, it needs no deletion.
    HGDIOBJ oldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(hDC, oldBrush);
    ::SelectObject(hDC, old);
}

// Width and height are those of the corner ellipse, so a width of 10 rounds the last 5 pixels at
// each side.
void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor) {
    CScopedGdiObject<HPEN> pen(::CreatePen(PS_SOLID | PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor)));
    HGDIOBJ old = ::SelectObject(hDC, pen.Get());
    HGDIOBJ oldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
    ::SelectObject(hDC, oldBrush);
    ::SelectObject(hDC, old);
}

// Ampersands print as they are, because prefix handling is switched off. With DT_CALCRECT in the
// style nothing is drawn and rc receives the measured size. The text colour and transparent
// background mode stay set on the context.
void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             int iFont, UINT uStyle) {
    if (!pstrText || !pManager) return;
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, ToColorRef(dwTextColor));
    HGDIOBJ old = ::SelectObject(hDC, pManager->GetFont(iFont));
    ::DrawTextW(hDC, pstrText, -1, &rc, uStyle | DT_NOPREFIX);
    ::SelectObject(hDC, old);
}

namespace {

// A stretch of text in one style. A run with newline set has no text and stands for a line break.
struct HtmlRun {
    std::wstring text;
    bool bold, italic, underline, link, newline;
    int font;
    DWORD color;
};

// Splits the HTML subset into runs of one style. A tag is its leading letters (so "<br>",
// "<br/>" and "<b>" are told apart; "<c #FF0000>" and "<f 1>" carry an argument after them);
// tags of other names are dropped.
std::vector<HtmlRun> ParseHtml(LPCTSTR text, DWORD color, int font, DWORD linkColor) {
    std::vector<HtmlRun> runs;
    HtmlRun cur = {L"", false, false, false, false, false, font, color};
    // Colours and fonts nest, so each opening tag saves the value it replaces. Bold, italic,
    // underline and link are plain flags: after two opening b tags a single closing one ends bold.
    std::vector<DWORD> colors;
    std::vector<int> fonts;
    // Ends the current run if it has text and keeps the style, so the next run starts from it.
    auto flush = [&]() {
        if (!cur.text.empty()) runs.push_back(cur);
        cur.text.clear();
        cur.newline = false;
    };
    for (const wchar_t* p = text; *p;) {
        if (*p == L'<' || *p == L'{') {
            wchar_t close = *p == L'<' ? L'>' : L'}';
            const wchar_t* end = std::wcschr(p, close);
            // An opening bracket with no partner is ordinary text, so "a<b" is shown unchanged.
            if (!end) { cur.text += *p++; continue; }
            std::wstring tag(p + 1, end - p - 1);
            p = end + 1;
            bool closing = !tag.empty() && tag[0] == L'/';
            if (closing) tag.erase(0, 1);
            size_t nameEnd = 0;
            while (nameEnd < tag.size() && std::iswalpha(tag[nameEnd])) ++nameEnd;
            std::wstring name = tag.substr(0, nameEnd);
            // Tag names are matched in lower case, so BR works like br.
            for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
            std::wstring arg = tag.substr(nameEnd);
            while (!arg.empty() && arg[0] == L' ') arg.erase(0, 1);
            // Text gathered so far must be stored before the tag changes the style, or it would
            // take on the new one.
            flush();
            if (name == L"b") cur.bold = !closing;
            else if (name == L"i") cur.italic = !closing;
            else if (name == L"u") cur.underline = !closing;
            else if (name == L"a") cur.link = !closing;
            else if ((name == L"n" || name == L"br") && !closing) {
                HtmlRun nl = cur;
                nl.text.clear();
                nl.newline = true;
                runs.push_back(nl);
            } else if (name == L"c") {
                // A closing tag with no matching opening one falls back to the colour passed in by
                // the caller; the font branch does the same.
                if (closing) { cur.color = colors.empty() ? color : colors.back(); if (!colors.empty()) colors.pop_back(); }
                else { colors.push_back(cur.color); cur.color = UIAttr::ParseColor(arg.c_str()); }
            } else if (name == L"f") {
                if (closing) { cur.font = fonts.empty() ? font : fonts.back(); if (!fonts.empty()) fonts.pop_back(); }
                else { fonts.push_back(cur.font); cur.font = UIAttr::ParseInt(arg.c_str()); }
            }
            continue;
        }
        cur.text += *p++;
    }
    flush();
    return runs;
}

// Returns the manager's own font where it serves, otherwise makes one and adds it to created. The
// caller deletes what is in created, once none of it is selected, and must not delete the returned
// handle itself.
HFONT MakeStyledFont(CPaintManagerUI* pm, const HtmlRun& run, std::vector<HFONT>& created) {
    TFontInfo* fi = pm->GetFontInfo(run.font);
    bool underline = run.underline || run.link;
    if (fi && run.bold == fi->bBold && underline == fi->bUnderline && run.italic == fi->bItalic) return fi->hFont;
    // A run without styles uses the font as it is, even if that font is itself bold or italic:
    // tags add styles and do not remove those of the font.
    if (!run.bold && !underline && !run.italic) return pm->GetFont(run.font);
    LOGFONTW lf = {};
    ::GetObjectW(pm->GetFont(run.font), sizeof(lf), &lf);
    if (run.bold) lf.lfWeight = FW_BOLD;
    if (underline) lf.lfUnderline = TRUE;
    if (run.italic) lf.lfItalic = TRUE;
    HFONT h = ::CreateFontIndirectW(&lf);
    created.push_back(h);
    return h;
}

// Ideographs, kana, hangul and full-width forms: a line may break before or after any of them.
bool IsCjk(wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Closing marks that stay with the text before them rather than start a line.
bool IsNoLineStart(wchar_t c) {
    return std::wcschr(L"，。！？、；：）》」』】〕”’,.!?;:)]}%", c) != nullptr;
}

// Whether a line may break between text[i - 1] and text[i]: at a blank, or beside a CJK character.
bool CanBreakBefore(const std::wstring& text, size_t i) {
    if (i == 0 || i >= text.size()) return false;
    // In "ab cd" a line may break at index 2, the blank itself, and at index 3, just after it, but
    // not at index 1.
    if (text[i] == L' ') return true;
    // Tested before the neighbouring character, so a closing mark does not start a line even after
    // a CJK character or a blank.
    if (IsNoLineStart(text[i])) return false;
    wchar_t prev = text[i - 1];
    return prev == L' ' || IsCjk(prev) || IsCjk(text[i]);
}

// A piece of one run on one line.
struct HtmlPiece {
    // An index into the run vector given to LayoutHtml, so drawing must use that same vector,
    // unchanged.
    size_t run;
    std::wstring text;
    SIZE size;
};

// The width is the sum of the pieces, and the height that of the tallest font on the line.
struct HtmlLine {
    std::vector<HtmlPiece> pieces;
    int width = 0;
    int height = 0;
};

// Lays the runs out in lines: <n>/<br> break a multi-line text; with wrapWidth above 0 a line that
// would grow wider breaks at the last blank or CJK boundary that fits (the blanks at the break do
// not start the next line), and a word longer than a whole line is cut where it reaches the edge.
std::vector<HtmlLine> LayoutHtml(HDC hDC, CPaintManagerUI* pm, const std::vector<HtmlRun>& runs, bool single,
                                 int wrapWidth, std::vector<HFONT>& created) {
    // Starting with one line means lines.back() is valid throughout.
    std::vector<HtmlLine> lines(1);
    bool wrapPending = false;  // the last piece ended at a wrap break: the next piece opens a line
    bool atWrapStart = false;  // the current line was opened by a wrap break
    for (size_t i = 0; i < runs.size(); ++i) {
        const HtmlRun& run = runs[i];
        // The run's font has to be selected while its text is measured, and each way out of the
        // run below selects the old one back.
        HGDIOBJ old = ::SelectObject(hDC, MakeStyledFont(pm, run, created));
        TEXTMETRICW tm;
        ::GetTextMetricsW(hDC, &tm);
        if (run.newline) {
            if (!single) {
                // A break right after a wrap replaces the pending one, so the two do not produce
                // an extra empty line. Blanks after an explicit break are kept.
                wrapPending = false;
                atWrapStart = false;
                // An empty line (two breaks in a row) still takes the height of its font.
                if (lines.back().height == 0) lines.back().height = tm.tmHeight;
                lines.emplace_back();
            }
            ::SelectObject(hDC, old);
            continue;
        }
        const std::wstring& text = run.text;
        size_t pos = 0;
        while (pos < text.size()) {
            // The new line is opened only once more text turns up, so text that ends at a wrap
            // leaves no empty line behind.
            if (wrapPending) {
                lines.emplace_back();
                wrapPending = false;
                atWrapStart = true;
            }
            HtmlLine& line = lines.back();
            if (atWrapStart && line.pieces.empty()) {
                while (pos < text.size() && text[pos] == L' ') ++pos;
                if (pos >= text.size()) break;
            }
            std::wstring rest = text.substr(pos);
            size_t take = rest.size();
            bool breakAfter = false;
            if (wrapWidth > 0) {
                int fit = 0;
                SIZE ignored = {0, 0};
                ::GetTextExtentExPointW(hDC, rest.c_str(), static_cast<int>(rest.size()), std::max(0, wrapWidth - line.width),
                                        &fit, nullptr, &ignored);
                // Only part of the rest fits, so the search walks back from there to a permitted
                // break. If 8 characters of "hello world" fit, it stops at 6: this line takes
                // "hello " and the next begins with "world".
                if (fit < static_cast<int>(rest.size())) {
                    size_t brk = 0;
                    for (size_t k = static_cast<size_t>(std::max(fit, 0)); k > 0; --k)
                        if (CanBreakBefore(text, pos + k)) { brk = k; break; }
                    if (brk > 0) {
                        take = brk;
                    } else if (!line.pieces.empty()) {
                        wrapPending = true;  // nothing of this run fits before a break: next line
                        continue;
                    } else {
                        // An empty line must take at least one character even if none fits;
                        // otherwise the loop would not advance.
                        take = static_cast<size_t>(std::max(fit, 1));
                    }
                    breakAfter = true;
                }
            }
            HtmlPiece piece = {i, rest.substr(0, take), {0, 0}};
            // Blanks at a wrap break take no room at the end of the line.
            if (breakAfter)
                while (!piece.text.empty() && piece.text.back() == L' ') piece.text.pop_back();
            ::GetTextExtentPoint32W(hDC, piece.text.c_str(), static_cast<int>(piece.text.size()), &piece.size);
            piece.size.cy = tm.tmHeight;
            line.width += piece.size.cx;
            line.height = std::max(line.height, static_cast<int>(tm.tmHeight));
            line.pieces.push_back(piece);
            // Advances by the untrimmed length, so blanks dropped at the break are consumed and
            // not laid out again.
            pos += take;
            if (breakAfter) wrapPending = true;
        }
        ::SelectObject(hDC, old);
    }
    // A text that ends in a break has no line after it.
    if (lines.size() > 1 && lines.back().pieces.empty()) lines.pop_back();
    return lines;
}

}  // namespace

// Lays the tagged text out, then either reports its size in rc for DT_CALCRECT or draws it clipped
// to rc. Both use the same layout, so measured and drawn sizes agree for the same width and style.
void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText,
                                 DWORD dwTextColor, int iFont, UINT uStyle) {
    if (!pstrText || !pManager) return;
    std::vector<HtmlRun> runs = ParseHtml(pstrText, dwTextColor, iFont, pManager->GetDefaultLinkFontColor());
    std::vector<HFONT> created;
    ::SetBkMode(hDC, TRANSPARENT);
    bool single = (uStyle & DT_SINGLELINE) != 0;
    // Wrapping needs DT_WORDBREAK and no DT_SINGLELINE. The width is at least 1, because 0 tells
    // LayoutHtml not to wrap.
    int wrapWidth = (!single && (uStyle & DT_WORDBREAK)) ? std::max(1, static_cast<int>(rc.right - rc.left)) : 0;
    std::vector<HtmlLine> lines = LayoutHtml(hDC, pManager, runs, single, wrapWidth, created);
    int total = 0, widest = 0;
    for (const HtmlLine& line : lines) {
        total += line.height;
        widest = max(widest, line.width);
    }
    // Only right and bottom change. The fonts made during layout are released on this path as
    // well.
    if (uStyle & DT_CALCRECT) {
        rc.right = rc.left + widest;
        rc.bottom = rc.top + total;
        for (HFONT h : created) ::DeleteObject(h);
        return;
    }
    int y = rc.top;
    // With rc from 10 to 50 and 20 of text, drawing starts at 10 + (40 - 20) / 2 = 20. Text taller
    // than rc starts above it and is clipped at both ends.
    if (uStyle & DT_VCENTER) y = rc.top + ((rc.bottom - rc.top) - total) / 2;
    else if (uStyle & DT_BOTTOM) y = rc.bottom - total;
    int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
    for (const HtmlLine& line : lines) {
        int x = rc.left;
        // Alignment is worked out per line, so lines of different widths are each centred or
        // right-aligned on their own.
        if (uStyle & DT_CENTER) x = rc.left + ((rc.right - rc.left) - line.width) / 2;
        else if (uStyle & DT_RIGHT) x = rc.right - line.width;
        for (const HtmlPiece& piece : line.pieces) {
            // Pieces on a line are aligned at the bottom of their fonts. The link colour takes
            // precedence over a colour set by a tag.
            const HtmlRun& run = runs[piece.run];
            // Pieces do not keep a font handle, so the font is obtained again from the run's style
            // and matches the one measured.
            HGDIOBJ old = ::SelectObject(hDC, MakeStyledFont(pManager, run, created));
            ::SetTextColor(hDC, ToColorRef(run.link ? pManager->GetDefaultLinkFontColor() : run.color));
            ::TextOutW(hDC, x, y + (line.height - piece.size.cy), piece.text.c_str(), static_cast<int>(piece.text.size()));
            ::SelectObject(hDC, old);
            x += piece.size.cx;
        }
        y += line.height;
    }
    ::RestoreDC(hDC, saved);
    // Deleted only now, after each font has been selected out of the context.
    for (HFONT h : created) ::DeleteObject(h);
}

// Measures the string as one line in the given font: tags count as ordinary characters and line
// breaks do not start a new line. Null text or a null manager gives 0 by 0.
SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle) {
    SIZE size = {0, 0};
    if (!pstrText || !pManager) return size;
    HGDIOBJ old = ::SelectObject(hDC, pManager->GetFont(iFont));
    ::GetTextExtentPoint32W(hDC, pstrText, static_cast<int>(std::wcslen(pstrText)), &size);
    ::SelectObject(hDC, old);
    return size;
}
