/*
 * Captures a window's client area into a bitmap and keeps a copy of its rows. The constructor does
 * all the drawing and sets the size, stride and rows together. When it cannot, they stay zero and
 * empty, so Pixel gives its outside value, Ink gives 0 and SaveBeside fails. Ink and Area read
 * through Pixel.
 */
#include "WindowPicture.h"

#include <cstdio>

#include "TestEnvironment.h"
#include "tools/ScopedHandle.h"

namespace TestSupport {

namespace {

BITMAPINFOHEADER HeaderOf(int width, int height) {
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    // A positive height makes the rows bottom-up, which both Pixel and the saved file depend on.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    return header;
}

}  // namespace

WindowPicture::WindowPicture(HWND window) {
    RECT rc = {};
    if (!::GetClientRect(window, &rc) || rc.right <= 0 || rc.bottom <= 0) return;
    BITMAPINFO info = {};
    info.bmiHeader = HeaderOf(rc.right, rc.bottom);
    HDC windowDc = ::GetDC(window);
    HDC mem = ::CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    CScopedGdiObject<HBITMAP> bitmap(::CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (mem && bitmap && bits) {
        HGDIOBJ old = ::SelectObject(mem, bitmap.Get());
        ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        ::SelectObject(mem, old);
        ::GdiFlush();
        m_width = rc.right;
        m_height = rc.bottom;
        // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets a stride
        // of 16.
        m_stride = (m_width * 3 + 3) & ~3;
        // GDI may batch its drawing, so the flush has to come before the bits are read directly.
        const BYTE* first = static_cast<const BYTE*>(bits);
        m_rows.assign(first, first + static_cast<size_t>(m_stride) * m_height);
    }
    bitmap.Reset();  // deselected above
    if (mem) ::DeleteDC(mem);
    ::ReleaseDC(window, windowDc);
}

DWORD WindowPicture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0xDEADBEEF;
    // The top row is stored last: with a height of 10, y = 0 reads stored row 9. The bytes of a
    // pixel lie in the order blue, green, red.
    const BYTE* px = m_rows.data() + static_cast<size_t>(m_height - 1 - y) * m_stride + x * 3;
    return (static_cast<DWORD>(px[2]) << 16) | (static_cast<DWORD>(px[1]) << 8) | px[0];
}

int WindowPicture::Ink(const RECT& rc, DWORD background) const {
    int n = 0;
    for (int y = rc.top < 0 ? 0 : rc.top; y < rc.bottom && y < m_height; ++y)
        for (int x = rc.left < 0 ? 0 : rc.left; x < rc.right && x < m_width; ++x)
            if (Pixel(x, y) != background) ++n;
    return n;
}

// Unlike Ink, this does not clip: points outside the picture add 0xDEADBEEF, so areas of equal
// size give vectors of equal length.
std::vector<DWORD> WindowPicture::Area(const RECT& rc) const {
    std::vector<DWORD> out;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) out.push_back(Pixel(x, y));
    return out;
}

bool WindowPicture::SaveBeside(const std::wstring& fileName) const {
    if (m_rows.empty()) return false;
    const BITMAPINFOHEADER header = HeaderOf(m_width, m_height);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(m_rows.size());
    FILE* out = _wfopen((TestEnv::ProgramFolder() + fileName).c_str(), L"wb");
    if (!out) return false;
    const bool written = std::fwrite(&file, sizeof(file), 1, out) == 1 && std::fwrite(&header, sizeof(header), 1, out) == 1 &&
                         std::fwrite(m_rows.data(), m_rows.size(), 1, out) == 1;
    // fclose comes first so that the file is closed even after a failed write. Its result counts
    // too, as buffered data may be written only then.
    return std::fclose(out) == 0 && written;
}

}  // namespace TestSupport
