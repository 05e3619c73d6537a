#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "TestEnvironment.h"
#include "tools/TextTools.h"

namespace {

// The version the client posts to the version check and shows in the about box is the build's.
TEST(LantrelVersion, ProductVersionResourceIsTheBuildSetting) {
    const std::string exe = WideToAnsi(TestEnv::ProgramFolder() + L"..\\..\\client\\Lantrel.exe");
    EXPECT_EQ(GetFileProductVersion(exe), BuildSettings::kProductVersion);
}

}  // namespace
