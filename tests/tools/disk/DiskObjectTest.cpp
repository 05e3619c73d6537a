#include "tools/DiskObject.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SymbolicLinks.h"
#include "TestEnvironment.h"
#include "tools/ScopedHandle.h"

namespace {

// Compared as a whole string, so a change of wording in the class must be repeated here.
const wchar_t kInternalError[] = L"CStdDiskObject internal error - check call parameters";

// Files and folders both count. For a link the attributes are those of the link itself, so true
// says nothing about its target.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeFile(const std::wstring& path, const char* text = "data") {
    FILE* f = _wfopen(path.c_str(), L"wb");
    // A failed ASSERT leaves only this helper, not the calling test, and it compiles only because
    // the helper returns void. MakeDir below works the same way.
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text, f);
    std::fclose(f);
}

void MakeDir(const std::wstring& path) { ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << path; }

std::wstring CurrentDirectory() {
    // Zero-filled, so a failed call yields empty text instead of stray characters.
    wchar_t buffer[MAX_PATH * 2] = {};
    GetCurrentDirectoryW(MAX_PATH * 2, buffer);
    return buffer;
}

// A link counts only when it is a directory reparse point through which the target's
// "precious.txt" is reached (Wine 8 makes symbolic links that lead nowhere).
bool IsWorkingDirectoryLink(const std::wstring& link, std::wstring target) {
    const DWORD attributes = GetFileAttributesW(link.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Targets come with and without a trailing backslash; one is added where needed before the
    // file name is joined.
    if (!target.empty() && target.back() != L'\\')
        target += L'\\';
    // The file must be visible both directly and through the link. Callers therefore create
    // precious.txt in the target before they make the link; otherwise a good link would be judged
    // broken and removed again.
    return Exists(target + L"precious.txt") && Exists(link + L"\\precious.txt");
}

// A junction (mount point reparse point) from link to target, both absolute folders.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
    // A junction is an empty directory with reparse data attached, so the directory has to exist
    // first. An existing one makes the helper fail here, before anything is changed.
    if (!CreateDirectoryW(link.c_str(), nullptr))
        return false;
    // Backup semantics are needed to open a directory at all, and the reparse flag opens the
    // folder itself, not what it may lead to.
    CScopedFileHandle h(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h) {
        RemoveDirectoryW(link.c_str());
        return false;
    }
    std::wstring substitute = L"\\??\\" + target;
    if (substitute.back() == L'\\')
        substitute.pop_back();
    const std::wstring printName = substitute.substr(4);
    // The zero fill supplies the NUL after each name as well as the reserved field. At 2 bytes a
    // character both names fit, with 1024 bytes over for the headers and terminators.
    std::vector<unsigned char> buffer(1024 + (substitute.size() + printName.size()) * 2, 0);
    // Layout of the reparse data: the tag at byte 0, the data length at 4, four 16-bit offsets and
    // lengths at 8, and the names from 16 on.
    auto* header = reinterpret_cast<DWORD*>(buffer.data());
    header[0] = IO_REPARSE_TAG_MOUNT_POINT;
    auto* words = reinterpret_cast<USHORT*>(buffer.data() + 8);
    // Lengths and offsets count bytes, not characters, and leave out the terminating NUL.
    const USHORT substituteBytes = static_cast<USHORT>(substitute.size() * 2);
    const USHORT printBytes = static_cast<USHORT>(printName.size() * 2);
    words[0] = 0;                                // SubstituteNameOffset
    words[1] = substituteBytes;                  // SubstituteNameLength
    // The 2 extra bytes step over the NUL of the first name; the copy of the second name below
    // skips one character for the same reason.
    words[2] = static_cast<USHORT>(substituteBytes + 2);  // PrintNameOffset
    words[3] = printBytes;                       // PrintNameLength
    wchar_t* path = reinterpret_cast<wchar_t*>(buffer.data() + 16);
    substitute.copy(path, substitute.size());
    printName.copy(path + substitute.size() + 1, printName.size());
    const DWORD dataLength = 8 + substituteBytes + 2 + printBytes + 2;
    reinterpret_cast<USHORT*>(buffer.data() + 4)[0] = static_cast<USHORT>(dataLength);
    DWORD returned = 0;
    const BOOL ok = DeviceIoControl(h.Get(), FSCTL_SET_REPARSE_POINT, buffer.data(), 8 + dataLength, nullptr, 0,
                                    &returned, nullptr);
    // The handle was opened without sharing, so it has to be closed before the folder is probed or
    // removed below.
    h.Reset();
    if (!ok) {
        RemoveDirectoryW(link.c_str());
        return false;
    }
    if (IsWorkingDirectoryLink(link, target))
        return true;
    // The call reported success but the link leads nowhere. Removing it leaves the path free, so a
    // caller can try a symbolic link under the same name.
    RemoveDirectoryW(link.c_str());
    return false;
}

class DiskObject : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = TestEnv::MakeTempFolder(L"disk");
        ASSERT_FALSE(m_root.empty());
        m_cwd = CurrentDirectory();
    }
    void TearDown() override {
        EXPECT_EQ(CurrentDirectory(), m_cwd) << "an operation changed the current directory";
        SetCurrentDirectoryW(m_cwd.c_str());
        for (const std::wstring& link : m_links)
            EXPECT_TRUE(TestSupport::RemoveSymbolicLink(link)) << "a link of the test stayed: " << link;
        CleanUp(m_root);
    }

    // A symbolic link the fixture removes again (as a link, never through it).
    bool Link(const std::wstring& link, const std::wstring& target) {
        if (!TestSupport::MakeSymbolicLink(link, target))
            return false;
        m_links.push_back(link);
        return true;
    }

    // Plain Win32 clean-up that removes links without following them.
    static void CleanUp(const std::wstring& folder) {
        WIN32_FIND_DATAW entry;
        // The folder must end with a backslash, since the pattern is simply appended. The
        // recursive call keeps to this by adding one.
        CScopedFindHandle find(FindFirstFileW((folder + L"*").c_str(), &entry));
        if (find) {
            do {
                const std::wstring name = entry.cFileName;
                // Without this skip the recursion would enter the same folder again or climb out
                // of the test root.
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = folder + name;
                // DeleteFileW refuses read-only files, and one test leaves such a file behind on
                // purpose.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    // Uses the attributes from the search, which the reset above does not touch. A
                    // link is not entered, so the files behind it are not deleted through it.
                    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                        CleanUp(path + L"\\");
                    RemoveDirectoryW(path.c_str());
                } else {
                    DeleteFileW(path.c_str());
                }
            } while (FindNextFileW(find.Get(), &entry));
        }
        RemoveDirectoryW(folder.c_str());
    }

    std::wstring m_root;  // ends with a backslash
    std::wstring m_cwd;
    std::vector<std::wstring> m_links;
};

TEST_F(DiskObject, DeleteDirectoryTreeWithForwardSlashesRemovesEverything) {
    const std::wstring tree = m_root + L"x";
    MakeDir(tree);
    MakeDir(tree + L"\\y");
    MakeDir(tree + L"\\y\\z");
    MakeDir(tree + L"\\\u4e2d\u6587");
    MakeFile(tree + L"\\a.txt");
    MakeFile(tree + L"\\y\\b.txt");
    MakeFile(tree + L"\\y\\z\\c.dat");
    MakeFile(tree + L"\\\u4e2d\u6587\\\u6587\u4ef6.txt");
    // Only the spelling changes: the path names the same folder, and the class has to convert the
    // separators itself.
    std::wstring slashed = tree;
    for (wchar_t& c : slashed)
        if (c == L'\\')
            c = L'/';
    CStdDiskObject disk;
    EXPECT_TRUE(disk.DeleteDirectoryTree(slashed));
    EXPECT_EQ(disk.GetLastErrorText(), L"");
    EXPECT_FALSE(Exists(tree));
    // The parent folder must survive; deletion starts at the named folder, not above it.
    EXPECT_TRUE(Exists(m_root));
}

TEST_F(DiskObject, EmptyPathGivesInternalErrorShownInFeedbackWindow) {
    // Never shown; it only gives the class a window whose text can be read back.
    HWND window = CreateWindowExW(0, L"STATIC", L"start", WS_OVERLAPPED, 0, 0, 100, 20, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    CStdDiskObject disk(window);
    std::vector<std::wstring> list;
    // The calls run in the order written, so the text checked afterwards is the one left by the
    // last of them. That each call failed is checked from the stored results.
    const bool results[] = {disk.DeleteDirectoryTree(L""), disk.DeleteDirectory(L""), disk.DeleteFilesIn(L""),
                            disk.IsDirectory(L""), disk.ListFiles(L"*.*", L"", list),
                            disk.ListAllSubdirectories(L"", list), disk.CollectSubdirectories(L"", list)};
    for (bool result : results)
        EXPECT_FALSE(result);
    EXPECT_EQ(disk.GetLastErrorText(), kInternalError);
    wchar_t shown[128] = {};
    GetWindowTextW(window, shown, 128);
    EXPECT_STREQ(shown, kInternalError);
    DestroyWindow(window);
}

TEST_F(DiskObject, UndeletableFileStopsTreeDeletionWithErrno13AndFullPath) {
    const std::wstring tree = m_root + L"locked\\";
    MakeDir(tree);
    MakeDir(tree + L"sub");
    MakeFile(tree + L"sub\\keep.txt");
    // The read-only flag is what makes the file undeletable, without needing a second process or
    // an open handle.
    ASSERT_TRUE(SetFileAttributesW((tree + L"sub\\keep.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    MakeFile(tree + L"top.txt");
    CStdDiskObject disk;
    EXPECT_FALSE(disk.DeleteDirectoryTree(tree));
    // 13 is EACCES. The path is the full one of the file that failed, in the subfolder, so the
    // contents of subfolders are deleted before those of the folder above.
    EXPECT_EQ(disk.GetLastErrorText(), L"errno: 13 " + tree + L"sub\\keep.txt");
    EXPECT_TRUE(Exists(tree + L"sub\\keep.txt"));
    EXPECT_TRUE(Exists(tree + L"top.txt"));  // the walk stopped before the top folder
}

TEST_F(DiskObject, WildcardOrColonOutsideDriveGivesInternalError) {
    // In the third path the first colon belongs to the drive and is allowed; the second one is
    // what makes it fail.
    const std::wstring bad[] = {m_root + L"a*b", m_root + L"a?", L"C:\\dir:stream\\", L"rel*"};
    for (const std::wstring& path : bad) {
        // A new object for each path, so an error text from the previous round cannot satisfy the
        // check.
        CStdDiskObject disk;
        EXPECT_FALSE(disk.DeleteDirectoryTree(path)) << path;
        EXPECT_EQ(disk.GetLastErrorText(), kInternalError) << path;
        // Normalising works in place on its argument, so it gets a copy and the failure messages
        // still show the given path.
        std::wstring copy = path;
        EXPECT_FALSE(disk.NormalizeDirectoryPath(copy)) << path;
    }
    CStdDiskObject disk;
    EXPECT_TRUE(disk.HasNoColonOrWildcard(L"C\\plain\\name.txt"));
    // This check makes no exception for a drive; callers have to pass the part after it.
    EXPECT_FALSE(disk.HasNoColonOrWildcard(L"C:"));
}

TEST_F(DiskObject, ListFilesOfEmptyDirectoryIsTrueAndOfFileIsFalse) {
    MakeDir(m_root + L"empty");
    MakeFile(m_root + L"file.txt");
    CStdDiskObject disk;
    std::vector<std::wstring> names;
    EXPECT_TRUE(disk.ListFiles(L"*.*", m_root + L"empty", names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(disk.ListFiles(L"*.*", m_root + L"file.txt", names));
    EXPECT_EQ(disk.GetLastErrorText().compare(0, 7, L"errno: "), 0);
    // The path is treated as a folder and gets a backslash, so the search looks below file.txt and
    // fails. That separates it from an empty folder, which succeeds with no names.
    EXPECT_NE(disk.GetLastErrorText().find(m_root + L"file.txt\\"), std::wstring::npos);
    EXPECT_FALSE(disk.ListFiles(L"*.*", m_root + L"missing", names));
    // The folder exists but nothing matches, which counts as success just like an empty folder.
    EXPECT_TRUE(disk.ListFiles(L"*.none", m_root, names));  // no match at all
    EXPECT_TRUE(names.empty());
}

TEST_F(DiskObject, ListFilesSortsOrdinallyAndSkipsDirectories) {
    for (const wchar_t* name : {L"b.txt", L"C.txt", L"a.txt", L"_x", L"\u4e2d.txt"})
        MakeFile(m_root + name);
    MakeDir(m_root + L"adir");
    CStdDiskObject disk;
    std::vector<std::wstring> names;
    EXPECT_TRUE(disk.ListFiles(L"*.*", m_root, names));
    // Sorted by character code: C is 0x43, _ is 0x5F, a is 0x61. An order that ignores case would
    // put C.txt after b.txt.
    const std::vector<std::wstring> expected = {L"C.txt", L"_x", L"a.txt", L"b.txt", L"\u4e2d.txt"};
    EXPECT_EQ(names, expected);
}

TEST_F(DiskObject, SubdirectoriesAreListedParentsFirstWithTrailingBackslash) {
    MakeDir(m_root + L"p");
    MakeDir(m_root + L"p\\c");
    MakeDir(m_root + L"p\\c\\g");
    MakeDir(m_root + L"q");
    MakeFile(m_root + L"p\\file");
    CStdDiskObject disk;
    std::vector<std::wstring> paths;
    EXPECT_TRUE(disk.ListAllSubdirectories(m_root, paths));
    // Stops here on a wrong count, because the comparisons below use 4 as the "not found" position
    // that find gives for a missing path.
    ASSERT_EQ(paths.size(), 4u);
    auto index = [&](const std::wstring& p) { return std::find(paths.begin(), paths.end(), p) - paths.begin(); };
    EXPECT_LT(index(m_root + L"p\\"), index(m_root + L"p\\c\\"));
    // Depth first: a folder is followed directly by its own subfolders. The order of p and q is
    // left open, so q is only required to be present.
    EXPECT_EQ(index(m_root + L"p\\c\\") + 1, index(m_root + L"p\\c\\g\\"));
    EXPECT_LT(index(m_root + L"q\\"), 4);
    EXPECT_FALSE(disk.CollectSubdirectories(m_root + L"missing", paths));
    // 2 is ENOENT, and the text shows the search pattern that failed, not just the folder.
    EXPECT_EQ(disk.GetLastErrorText(), L"errno: 2 " + m_root + L"missing\\*.*");
}

TEST_F(DiskObject, DeleteFilesInLeavesSubdirectoriesAndDeleteDirectoryNeedsThemGone) {
    MakeDir(m_root + L"d");
    MakeDir(m_root + L"d\\sub");
    MakeFile(m_root + L"d\\one");
    MakeFile(m_root + L"d\\sub\\two");
    CStdDiskObject disk;
    EXPECT_TRUE(disk.DeleteFilesIn(m_root + L"d"));
    EXPECT_FALSE(Exists(m_root + L"d\\one"));
    EXPECT_TRUE(Exists(m_root + L"d\\sub\\two"));
    // The files of d are gone but sub is still there, so removing the folder has to fail.
    EXPECT_FALSE(disk.DeleteDirectory(m_root + L"d"));
    EXPECT_EQ(disk.GetLastErrorText().compare(0, 7, L"errno: "), 0);
    EXPECT_NE(disk.GetLastErrorText().find(m_root + L"d\\"), std::wstring::npos);
    EXPECT_TRUE(disk.DeleteDirectory(m_root + L"d\\sub"));
    EXPECT_TRUE(disk.DeleteDirectory(m_root + L"d"));
    EXPECT_FALSE(Exists(m_root + L"d"));
    // The earlier failure left a text; later successful calls must not leave it standing.
    EXPECT_EQ(disk.GetLastErrorText(), L"");
}

TEST_F(DiskObject, RelativePathsBecomeAbsoluteWithoutChangingCurrentDirectory) {
    MakeDir(m_root + L"w");
    MakeDir(m_root + L"w\\v");
    const std::wstring inner = m_root + L"w\\v";
    // Two levels below the root, so that "..\.." still ends inside the test folder.
    ASSERT_TRUE(SetCurrentDirectoryW(inner.c_str()));
    const std::wstring drive = inner.substr(0, 2);
    // From w\v, "..\x" gives w\x and "..\..\x/y" gives x\y below the root. A leading backslash
    // keeps only the current drive, and the last two are absolute already, so only slashes and the
    // final backslash change.
    struct Case {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"..\\x", m_root + L"w\\x\\"},
        {L"..\\..\\x/y", m_root + L"x\\y\\"},
        {L"x", inner + L"\\x\\"},
        {L"\\top", drive + L"\\top\\"},
        {L"D:/abs/dir", L"D:\\abs\\dir\\"},
        {L"\\\\server\\share/dir", L"\\\\server\\share\\dir\\"},
    };
    for (const Case& c : cases) {
        CStdDiskObject disk;
        std::wstring path = c.path;
        EXPECT_TRUE(disk.NormalizeDirectoryPath(path)) << c.path;
        EXPECT_EQ(path, c.expected) << c.path;
        EXPECT_EQ(CurrentDirectory(), inner);
    }
    CStdDiskObject disk;
    EXPECT_TRUE(disk.IsDirectory(L"..\\v"));
    EXPECT_TRUE(disk.IsDirectory(L"."));
    EXPECT_FALSE(disk.IsDirectory(L"..\\nothing"));
    EXPECT_EQ(CurrentDirectory(), inner);
    std::wstring file = L"f.txt";
    EXPECT_TRUE(disk.NormalizeFilePath(file));
    // A file path becomes absolute in the same way but gets no trailing backslash.
    EXPECT_EQ(file, inner + L"\\f.txt");
    // The fixture compares the current directory at the end, so the test has to go back itself.
    ASSERT_TRUE(SetCurrentDirectoryW(m_cwd.c_str()));
}

TEST_F(DiskObject, NetworkPathIsNotNormalisedFurther) {
    CStdDiskObject disk;
    std::wstring path = L"\\\\server\\share\\..\\x";
    EXPECT_TRUE(disk.NormalizeDirectoryPath(path));
    // The ".." stays as given and only the final backslash is added.
    EXPECT_EQ(path, L"\\\\server\\share\\..\\x\\");
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ErrnoText(int number, const std::wstring& path) {
    return L"errno: " + std::to_wstring(number) + L" " + path;
}

// A tree with a plain file, a plain subfolder and two folder links: one to a folder with files,
// one to an empty folder (which removing the link through _wrmdir would remove under Wine).
class DiskObjectLinks : public DiskObject {
protected:
    void SetUp() override {
        DiskObject::SetUp();
        m_full = m_root + L"full\\";
        m_empty = m_root + L"empty\\";
        m_tree = m_root + L"tree\\";
        MakeDir(m_full);
        MakeDir(m_full + L"inside");
        MakeFile(m_full + L"precious.txt");
        MakeFile(m_full + L"inside\\deep.txt");
        MakeDir(m_empty);
        MakeDir(m_tree);
        MakeDir(m_tree + L"sub");
        MakeFile(m_tree + L"own.txt");
        MakeFile(m_tree + L"sub\\plain.txt");
    }
    void ExpectTargetsKept() {
        EXPECT_TRUE(Exists(m_full + L"precious.txt"));
        EXPECT_TRUE(Exists(m_full + L"inside\\deep.txt"));
        EXPECT_TRUE(IsFolder(m_empty)) << "an empty folder went through its link";
    }
    std::wstring m_full, m_empty, m_tree;
};

TEST_F(DiskObjectLinks, TreeDeletionDeletesOnlyPlainEntriesAndLeavesFolderLinksAndTheirTargets) {
    if (!Link(m_tree + L"tofull", m_full) || !Link(m_tree + L"toempty", m_empty))
        GTEST_SKIP() << "this platform cannot make folder links";
    CStdDiskObject disk;
    std::vector<std::wstring> paths;
    EXPECT_TRUE(disk.ListAllSubdirectories(m_tree, paths));
    for (const std::wstring& p : paths)
        EXPECT_EQ(p.find(L"inside"), std::wstring::npos) << "walked into a link";
    EXPECT_FALSE(disk.DeleteDirectoryTree(m_tree));
    EXPECT_EQ(disk.GetLastErrorText(), ErrnoText(ENOTEMPTY, m_tree)) << "the folder holding the links stays";
    EXPECT_FALSE(Exists(m_tree + L"own.txt"));
    EXPECT_FALSE(Exists(m_tree + L"sub"));
    EXPECT_TRUE(TestSupport::IsMarkedAsReparsePoint(m_tree + L"tofull"));
    EXPECT_TRUE(TestSupport::IsMarkedAsReparsePoint(m_tree + L"toempty"));
    ExpectTargetsKept();
}

TEST_F(DiskObjectLinks, LinkInASubfolderStopsTheWalkThereLikeAFolderThatCannotGo) {
    if (!Link(m_tree + L"sub\\toempty", m_empty))
        GTEST_SKIP() << "this platform cannot make folder links";
    CStdDiskObject disk;
    EXPECT_FALSE(disk.DeleteDirectoryTree(m_tree));
    EXPECT_EQ(disk.GetLastErrorText(), ErrnoText(ENOTEMPTY, m_tree + L"sub\\"));
    EXPECT_FALSE(Exists(m_tree + L"sub\\plain.txt"));
    EXPECT_TRUE(Exists(m_tree + L"own.txt")) << "the walk stopped before the top folder";
    EXPECT_TRUE(TestSupport::IsMarkedAsReparsePoint(m_tree + L"sub\\toempty"));
    ExpectTargetsKept();
}

TEST_F(DiskObjectLinks, ALinkItselfIsNeitherEmptiedNorRemoved) {
    if (!Link(m_root + L"tofull", m_full) || !Link(m_root + L"toempty", m_empty))
        GTEST_SKIP() << "this platform cannot make folder links";
    for (const wchar_t* name : {L"tofull", L"toempty"}) {
        const std::wstring link = m_root + name;
        struct Case {
            const char* operation;
            bool (CStdDiskObject::*run)(const std::wstring&);
            std::wstring path;
        } cases[] = {
            {"DeleteFilesIn", &CStdDiskObject::DeleteFilesIn, link},
            {"DeleteDirectory", &CStdDiskObject::DeleteDirectory, link},
            {"DeleteDirectoryTree", &CStdDiskObject::DeleteDirectoryTree, link + L"/"},
        };
        for (const Case& c : cases) {
            CStdDiskObject disk;
            EXPECT_FALSE((disk.*c.run)(c.path)) << c.operation;
            EXPECT_EQ(disk.GetLastErrorText(), ErrnoText(EACCES, link + L"\\")) << c.operation;
            EXPECT_TRUE(TestSupport::IsMarkedAsReparsePoint(link)) << c.operation;
        }
    }
    ExpectTargetsKept();
}

TEST_F(DiskObjectLinks, FileLinkIsLeftAndWhatItPointsToSurvives) {
    const std::wstring canary = m_root + L"canary.txt";
    MakeFile(canary, "canary");
    if (!Link(m_tree + L"tocanary.txt", canary))
        GTEST_SKIP() << "this platform cannot make file links";
    if (!TestSupport::IsMarkedAsReparsePoint(m_tree + L"tocanary.txt"))
        GTEST_SKIP() << "this platform does not mark file links (Wine): such a link looks like a plain file";
    CStdDiskObject disk;
    EXPECT_TRUE(disk.DeleteFilesIn(m_tree)) << disk.GetLastErrorText();
    EXPECT_FALSE(Exists(m_tree + L"own.txt"));
    EXPECT_TRUE(TestSupport::IsMarkedAsReparsePoint(m_tree + L"tocanary.txt"));
    EXPECT_TRUE(Exists(canary));
    EXPECT_FALSE(disk.DeleteDirectoryTree(m_tree));
    EXPECT_TRUE(Exists(canary));
}

TEST_F(DiskObjectLinks, TreeDeletionLeavesAJunctionAndItsTarget) {
    if (!MakeJunction(m_tree + L"junction", m_full))
        GTEST_SKIP() << "this platform cannot make a working junction";
    CStdDiskObject disk;
    EXPECT_FALSE(disk.DeleteDirectoryTree(m_tree));
    EXPECT_EQ(disk.GetLastErrorText(), ErrnoText(ENOTEMPTY, m_tree));
    EXPECT_FALSE(Exists(m_tree + L"own.txt"));
    EXPECT_TRUE(TestSupport::IsMarkedAsReparsePoint(m_tree + L"junction"));
    ExpectTargetsKept();
}

}  // namespace
