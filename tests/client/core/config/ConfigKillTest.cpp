#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>

#include "tests/client/core/config/ConfigTestSupport.h"
#include "client/core/config/ConfigStore.h"
#include "tools/TextTools.h"

namespace {

// Reads the file as the client would; -1 when it does not load or is not one whole generation.
int GenerationOf(const std::wstring& path) {
    CConfigDocument doc(path);
    if (!doc.IsUsable()) return -1;
    const int generation = static_cast<int>(doc.GetDouble("Counter", -1));
    for (int k = 0; k < 40; ++k) {
        const std::string text = doc.GetString(FormatString("Pad%d", k), "");
        if (text != FormatString("%d-", generation) + std::string(300, 'x')) return -1;
    }
    return generation;
}

TEST(ConfigKillTest, KillDuringSave_LeavesTheOldOrTheNewFileNeverABrokenOne) {
    ConfigTest::CTempProfile profile;
    {
        CConfigStore store(profile.ConfigPath());
        CConfigStore::CLock lock(store);
        for (int k = 0; k < 40; ++k)
            store.Document().SetString(FormatString("Pad%d", k), "0-" + std::string(300, 'x'));
        store.Document().SetDouble("Counter", 0);
        ASSERT_TRUE(store.Document().Save());
    }
    ASSERT_EQ(GenerationOf(profile.ConfigPath()), 0);

    const std::wstring program = TestEnv::ProgramFolder() + L"config_save_loop.exe";
    std::mt19937 random(12345);
    int lastGeneration = 0;
    for (int round = 0; round < 8; ++round) {
        std::wstring commandLine = L"\"" + program + L"\" \"" + profile.ConfigPath() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process));
        CScopedKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
        // Wait until the child has saved at least once in this round, then kill it mid-loop.
        const DWORD start = GetTickCount();
        while (GenerationOf(profile.ConfigPath()) <= 0 && GetTickCount() - start < 20000) {
            DWORD code = 0;
            if (GetExitCodeProcess(process.hProcess, &code) && code != STILL_ACTIVE) break;
            Sleep(5);
        }
        Sleep(std::uniform_int_distribution<int>(0, 40)(random));
        TerminateProcess(process.hProcess, 9);
        WaitForSingleObject(process.hProcess, 10000);
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        processHandle.Reset();
        threadHandle.Reset();
        ASSERT_EQ(exitCode, 9u) << "the saving child ended by itself in round " << round;

        const int generation = GenerationOf(profile.ConfigPath());
        EXPECT_GT(generation, 0) << "round " << round;
        lastGeneration = generation;
        // Start the next round from a file of generation 0 again, so its first save is seen.
        CConfigStore store(profile.ConfigPath());
        CConfigStore::CLock lock(store);
        store.Document().SetDouble("Counter", 0);
        for (int k = 0; k < 40; ++k)
            store.Document().SetString(FormatString("Pad%d", k), "0-" + std::string(300, 'x'));
        ASSERT_TRUE(store.Document().Save());
    }
    EXPECT_GT(lastGeneration, 0);
}

}  // namespace
