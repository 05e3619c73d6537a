/*
 * Checks where a window is placed against a control, and that a table row without a factory opens
 * none.
 */
#include <gtest/gtest.h>

#include "client/core/WindowOpener.h"

namespace {

TEST(WindowOpener, PlacedWindowOrigin_PutsTheNamedCornerOnTheControlsCorner) {
    const RECT control = {100, 50, 160, 76};  // a 60 x 26 button on the screen
    const SIZE window = {300, 200};
    // The origin is the anchor corner of the control less the offset of the window's own corner.
    // For bottom-right at the right-top that is 160 - 300 = -140 and 50 - 200 = -150; negative
    // results are kept, not moved onto the screen.
    struct Case {
        const char* what;
        ECorner anchor, own;
        POINT origin;
    } cases[] = {
        {"top-left at the left-bottom", ECorner::BottomLeft, ECorner::TopLeft, {100, 76}},
        {"bottom-right at the right-top", ECorner::TopRight, ECorner::BottomRight, {-140, -150}},
        {"top-right at the right-bottom", ECorner::BottomRight, ECorner::TopRight, {-140, 76}},
        {"top-left at the top-left", ECorner::TopLeft, ECorner::TopLeft, {100, 50}},
    };
    for (const Case& c : cases) {
        const POINT at = PlacedWindowOrigin(control, c.anchor, window, c.own);
        EXPECT_EQ(at.x, c.origin.x) << c.what;
        EXPECT_EQ(at.y, c.origin.y) << c.what;
    }
}

TEST(WindowOpener, RowWithoutAFactoryOpensNothing) {
    CPaintManagerUI pm;
    const TOpenerRow row{WindowIds::kAbout, nullptr, {}, false};
    EXPECT_EQ(OpenSecondaryWindow(nullptr, pm, row), nullptr);
    EXPECT_EQ(FindWindowByIdentity(WindowIds::kAbout), nullptr);
}

}  // namespace
