/*
 * Checks how installer code derives names: the setup file name with its GID and QID, the image
 * name at the end of a path, and the parent program of a running process. The first is driven by a
 * table, so a further naming case is just another row. The parent lookup needs a real child
 * process, which a small helper starts and ends around the check.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "installer/stat/InstallRecord.h"
#include "tools/ScopedHandle.h"

namespace {

struct SetupNameCase {
    const char* path;
    const char* setupName;
    const char* qid;
    const char* gid;
};

class SetupNameTable : public testing::TestWithParam<SetupNameCase> {};

TEST_P(SetupNameTable, ParseSetupFileName_TakesGidAndQidFromTheFileName) {
    const SetupNameCase& c = GetParam();
    const Nurv::TSetupNameParts parts = Nurv::ParseSetupFileName(c.path);
    EXPECT_EQ(c.setupName, parts.SetupName) << c.path;
    EXPECT_EQ(c.qid, parts.QID) << c.path;
    EXPECT_EQ(c.gid, parts.GID) << c.path;
}

// GID is expected between the first two underscores and QID behind the last one, up to the
// extension: box_12_34_56.exe gives 12 and 56, and 34 is dropped. A single underscore yields a QID
// only. A name with no dot gets no QID, so setup_5_9 gives just 5, and underscores in folder names
// do not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupNameTable,
    testing::Values(SetupNameCase{"C:\\Down\\setup_1024_7.exe", "setup_1024_7.exe", "7", "1024"},
                    SetupNameCase{"C:\\Down\\setup_7.exe", "setup_7.exe", "7", ""},
                    SetupNameCase{"C:\\Down\\setup.exe", "setup.exe", "", ""},
                    SetupNameCase{"C:\\Down\\a_b_c.d_e", "a_b_c.d_e", "e", "b"},
                    SetupNameCase{"setup_5_9.exe", "setup_5_9.exe", "9", "5"},
                    SetupNameCase{"C:\\Down\\setup_5_9", "setup_5_9", "", "5"},
                    SetupNameCase{"C:\\Down\\box_12_34_56.exe", "box_12_34_56.exe", "56", "12"},
                    SetupNameCase{"C:\\Down\\box__.exe", "box__.exe", "", ""},
                    SetupNameCase{"C:\\Down.d\\setup", "setup", "", ""},
                    SetupNameCase{"C:\\Down_1\\setup.exe", "setup.exe", "", ""},
                    SetupNameCase{"", "", "", ""}));

TEST(ImageFileName, ImageFileNameFromPath_TakesTheTextBehindTheLastBackslash) {
    EXPECT_EQ(L"browser.exe", Nurv::ImageFileNameFromPath(L"\\Device\\HarddiskVolume2\\Program Files\\Browser\\browser.exe"));
    EXPECT_EQ(L"plain.exe", Nurv::ImageFileNameFromPath(L"plain.exe"));
    // 300 characters take the path past MAX_PATH (260), so a buffer of that size would not do for
    // this case.
    const std::wstring longFolder(300, L'd');
    EXPECT_EQ(L"deep.exe", Nurv::ImageFileNameFromPath(L"\\Device\\" + longFolder + L"\\deep.exe"));
}

}  // namespace

namespace {

// A child process of this test, held suspended so that its parent is known and still running.
class SuspendedChild {
public:
    SuspendedChild() {
        // CreateProcessW may write to its command line, so this has to be an array and not a
        // pointer to a literal.
        wchar_t command[] = L"cmd.exe /c exit 0";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        m_started = CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                                   nullptr, nullptr, &startup, &m_info) != FALSE;
        if (m_started) {
            m_process.Reset(m_info.hProcess);
            m_thread.Reset(m_info.hThread);
        }
    }
    ~SuspendedChild() {
        if (!m_started)
            return;
        // The suspended child would not end by itself. The handles close after this body, when the
        // members are destroyed, so they are still valid here.
        TerminateProcess(m_process.Get(), 0);
        WaitForSingleObject(m_process.Get(), 5000);
    }
    bool Started() const { return m_started; }
    int Id() const { return static_cast<int>(m_info.dwProcessId); }

private:
    PROCESS_INFORMATION m_info = {};
    CScopedKernelHandle m_process;
    CScopedKernelHandle m_thread;
    bool m_started = false;
};

std::string OwnImageName() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string full(path);
    return full.substr(full.find_last_of('\\') + 1);
}

}  // namespace

TEST(ParentProcess, GetParentProcessName_NamesTheProgramThatStartedTheProcess) {
    SuspendedChild child;
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(OwnImageName(), Nurv::GetParentProcessName(child.Id()));
}

TEST(ParentProcess, GetParentProcessName_IsEmptyForAProcessThatDoesNotExist) {
    EXPECT_EQ("", Nurv::GetParentProcessName(0x7FFFFFF0));
}
