// Real windows under Xvfb: painting, mouse sequences, options, timers, modal loops, menus.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "TestEnvironment.h"
#include "UiTestSupport.h"

using namespace uitest;

namespace {

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::OleInitialize(nullptr);
        ASSERT_TRUE(UseSkinArchiveFromResource());
    }
};

const wchar_t kButtonsSkin[] =
    L"<Window size=\"300,200\"><VerticalLayout>"
    L"<HorizontalLayout height=\"40\"><Button name=\"btn\" width=\"100\" text=\"按钮\"/><Control/>"
    L"<Button name=\"other\" width=\"60\"/></HorizontalLayout>"
    L"<HorizontalLayout height=\"30\"><Option name=\"o1\" group=\"g\" width=\"60\" selected=\"true\"/>"
    L"<Option name=\"o2\" group=\"g\" width=\"60\"/><Option name=\"o3\" group=\"g\" width=\"60\"/>"
    L"<CheckBox name=\"chk\" width=\"60\"/></HorizontalLayout>"
    L"<Label name=\"lbl\" text=\"x\"/></VerticalLayout></Window>";

}  // namespace

TEST_F(WindowTest, Screenshot_SampleSkinRendersFromArchive) {
    TestWindow w(L"sample.xml");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE, 40, 40));
    RECT rc;
    ::GetClientRect(w.GetHWND(), &rc);
    EXPECT_EQ(rc.right, 420);
    EXPECT_EQ(rc.bottom, 320);
    ::SetForegroundWindow(w.GetHWND());
    ::RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(200);
    // Copy the window's pixels into a bitmap file beside the test program.
    HDC wdc = ::GetDC(w.GetHWND());
    HDC mem = ::CreateCompatibleDC(wdc);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = rc.right;
    bmi.bmiHeader.biHeight = rc.bottom;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(wdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::SendMessageW(w.GetHWND(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    ::SelectObject(mem, old);
    int stride = ((rc.right * 3 + 3) & ~3);
    BITMAPFILEHEADER bf = {};
    bf.bfType = 0x4D42;
    bf.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    bf.bfSize = bf.bfOffBits + stride * rc.bottom;
    std::wstring path = TestEnv::ProgramFolder() + L"toolkit_sample.bmp";
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_TRUE(f);
    fwrite(&bf, sizeof(bf), 1, f);
    fwrite(&bmi.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f);
    fwrite(bits, stride * rc.bottom, 1, f);
    fclose(f);
    // The title bar colour is where the skin puts it.
    const BYTE* px = static_cast<const BYTE*>(bits) + (rc.bottom - 1 - 5) * stride + 200 * 3;
    EXPECT_EQ(px[2], 0x2A);
    EXPECT_EQ(px[1], 0x6A);
    EXPECT_EQ(px[0], 0xAA);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(w.GetHWND(), wdc);
    ::DestroyWindow(w.GetHWND());
}
