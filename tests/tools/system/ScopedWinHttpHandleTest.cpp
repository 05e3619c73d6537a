// Apart from the other scoped-handle tests: WinHTTP's header cannot meet WinINet's.
#include "tools/ScopedHandle.h"

#include <winhttp.h>

#include <gtest/gtest.h>

namespace {

TEST(ScopedSystemHandles, WinHttpHandleCloses) {
    CScopedWinHttpHandle session(
        WinHttpOpen(L"ScopedHandleTest", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    ASSERT_TRUE(session);
    EXPECT_TRUE(session.Close());
    EXPECT_FALSE(session);
    EXPECT_TRUE(session.Close());  // an empty owner closes nothing
}

}  // namespace
