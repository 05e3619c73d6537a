/*
 * Has the window draw itself into an off-screen 24-bit DIB section instead of copying the screen,
 * so windows lying over it do not get into the picture. The pixels then follow the two bitmap
 * headers into the file unchanged.
 */
#include "WindowPicture.h"

#include <fstream>

#include "TestEnvironment.h"

void SavePicture(HWND window, const wchar_t* fileName) {
    RECT rc;
    GetClientRect(window, &rc);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC windowDc = GetDC(window);
    HDC mem = CreateCompatibleDC(windowDc);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = rc.right;
    // A positive height means rows from the bottom up, the order a bitmap file has, so the rows
    // need no turning.
    bmi.bmiHeader.biHeight = rc.bottom;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    // System child windows (date pickers) draw themselves: each at its place over the skin.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT at;
        GetWindowRect(child, &at);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
        POINT old = {};
        // WM_PRINT draws at the origin, so the origin moves to the child's corner.
        SetViewportOrgEx(mem, at.left, at.top, &old);
        SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
        SetViewportOrgEx(mem, old.x, old.y, nullptr);
    }
    SelectObject(mem, old);
    // Rows are padded to 4 bytes: a width of 101 gives (303 + 3) & ~3 = 304.
    const int stride = (rc.right * 3 + 3) & ~3;
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + stride * rc.bottom;
    std::ofstream out((TestEnv::ProgramFolder() + fileName).c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(&bmi.bmiHeader), sizeof(BITMAPINFOHEADER));
    out.write(static_cast<const char*>(bits), stride * rc.bottom);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(window, windowDc);
}

