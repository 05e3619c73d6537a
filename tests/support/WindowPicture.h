// A picture of a window's client area as the window paints it (WM_PRINTCLIENT into a 24-bit
// bitmap), so that a test can check a pixel and leave a bitmap file for a person to look at. It
// shows what the window paints, not what a screen shows over it; the caller redraws first when
// the window may have pending paints.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace TestSupport {

class WindowPicture {
public:
    explicit WindowPicture(HWND window);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The pixel at a client point as 0xRRGGBB; 0xDEADBEEF outside the picture.
    DWORD Pixel(int x, int y) const;
    // How many pixels inside rc (clipped to the picture) are not the background colour: what a
    // control has drawn there.
    int Ink(const RECT& rc, DWORD background) const;
    // The pixels of rc, row by row, for comparing two areas.
    std::vector<DWORD> Area(const RECT& rc) const;
    // Writes the picture as a .bmp file into the test program's folder; false when it cannot.
    bool SaveBeside(const std::wstring& fileName) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::vector<BYTE> m_rows;  // bottom-up, as the file stores them
};

}  // namespace TestSupport
