// OLE for the whole test program, as the product's UI thread has it: initialised before the first
// case, ended after the last. A program registers it once, at namespace scope:
//   const auto* const g_ole = ::testing::AddGlobalTestEnvironment(new TestSupport::OleForTests);
#pragma once

#include <gtest/gtest.h>

namespace TestSupport {

class OleForTests : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    // True once OLE is initialised on the main thread.
    static bool Ready() { return s_ready; }

private:
    static bool s_ready;
};

}  // namespace TestSupport
