// Painting helpers of the toolkit: colours (0xAARRGGBB), image strings and text. Images are
// decoded by GDI+ (PNG, JPEG, BMP) from the skin source and kept as 32-bit premultiplied DIBs so
// they draw with per-pixel alpha. All functions paint into a given DC and keep no state.
#pragma once

#include <vector>

#include "ui/UIDefine.h"

namespace Gdiplus {
class Image;
}

struct TImageInfo {
    HBITMAP hBitmap = nullptr;
    int nX = 0;
    int nY = 0;
    bool alphaChannel = false;
    DWORD dwMask = 0;
    ~TImageInfo();
};

// The parsed form of an image string: file='a.png' dest='l,t,r,b' source='l,t,r,b'
// corner='l,t,r,b' mask='#FFFF00FF' fade='255' hole='false'; a bare text is a file name.
struct TDrawInfo {
    CDuiString sFile;
    RECT rcDest = {0, 0, 0, 0};
    bool bDest = false;
    RECT rcSource = {0, 0, 0, 0};
    bool bSource = false;
    RECT rcCorner = {0, 0, 0, 0};
    DWORD dwMask = 0;
    BYTE uFade = 255;
    bool bHole = false;
    bool bXTiled = false;
    bool bYTiled = false;
};

class CRenderEngine {
public:
    // Decodes an image of the skin source (or an absolute file) into a premultiplied DIB.
    static TImageInfo* LoadImage(LPCTSTR bitmap, LPCTSTR type = nullptr, DWORD mask = 0);
    static TImageInfo* LoadImageFromMemory(const unsigned char* data, size_t size, DWORD mask = 0);
    static void FreeImage(TImageInfo* info);
    // A GDI+ image of a skin file (archive or folder), for controls that draw with GDI+ themselves;
    // null when missing or undecodable. The caller deletes it. Starts GDI+ when needed.
    static Gdiplus::Image* GdiplusLoadImage(LPCTSTR pstrPath);
    // Parses an image string; blanks around '=' and between attributes are allowed.
    static TDrawInfo ParseImageString(LPCTSTR pStrImage);
    // Draws the image string with rcItem as the frame of dest; false when the image is missing.
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);
    static void DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                          const RECT& rcCorners, bool alphaChannel, BYTE uFade = 255, bool hole = false);
    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    static void DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor);
    // Plain text in a font of the manager (index), with DT_* styles; DT_CALCRECT measures into rc.
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                         int iFont, UINT uStyle);
    // A small HTML subset: <b>..</b>, <i>..</i>, <u>..</u>, <c #AARRGGBB>..</c>, <f n>..</f>, <a>..</a>
    // (link colour), <n> and <br> (new line); unknown tags are dropped. Single line unless the style
    // lacks DT_SINGLELINE; with DT_WORDBREAK as well, lines wrap at rc's width (at blanks and beside
    // CJK characters). DT_CALCRECT measures into rc.
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             int iFont, UINT uStyle);
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle);
    static COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }
};

// Attribute value readers shared by the controls and the builder.
namespace UIAttr {
// "l,t,r,b": numbers separated by single characters (the character after each number is skipped).
RECT ParseRect(LPCTSTR value);
SIZE ParseSize(LPCTSTR value);
// "#AARRGGBB", "AARRGGBB", "0xAARRGGBB" (hexadecimal); 6 digits mean fully opaque.
DWORD ParseColor(LPCTSTR value);
bool ParseBool(LPCTSTR value);  // "true" exactly
int ParseInt(LPCTSTR value);
// Next name="value" pair of an attribute list (quotes ' or "); false at the end.
bool NextPair(LPCTSTR& p, CDuiString& name, CDuiString& value);
}  // namespace UIAttr
