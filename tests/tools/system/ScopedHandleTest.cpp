/*
 * Tests the owning handle wrapper in two stages. The ScopedHandle tests use an invented integer
 * handle kind whose traits log each close in one shared list, so they can compare which values
 * were closed, how often and in what order. The ScopedSystemHandles tests open real Windows
 * objects through the ready-made wrappers and then ask the system, or the wrapper's own Close,
 * whether they went away. The list is static and outlives a test, so the fixture empties it before
 * each one. Checks placed behind an inner block see what the destructors added.
 */
#include "tools/ScopedHandle.h"

#include <wininet.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Counts closes per handle value, so a double close or a missed one shows as a count.
struct CCountingTraits {
    using Handle = int;
    // A function-local static gives all owners the same list, so closes by different owners land
    // in one sequence.
    static std::vector<int>& Closed() {
        static std::vector<int> closed;
        return closed;
    }
    // Fails IsValid, as an empty value must, while 0 is an ordinary handle of this kind.
    static Handle Empty() { return -1; }
    static bool IsValid(Handle h) { return h >= 0; }
    // Logs before answering, so a refused close still counts as an attempt: Close(13) returns
    // false and 13 is in the list.
    static bool Close(Handle h) {
        Closed().push_back(h);
        return h != 13;  // 13 plays a handle whose close the system refuses
    }
};
using CCounted = CScopedHandle<CCountingTraits>;

class ScopedHandle : public ::testing::Test {
protected:
    void SetUp() override { CCountingTraits::Closed().clear(); }
    static const std::vector<int>& Closed() { return CCountingTraits::Closed(); }
};

TEST_F(ScopedHandle, ClosesItsHandleExactlyOnceWhenItGoes) {
    { CCounted h(5); }
    // The braces make a list with the one element 5, not five zeros.
    EXPECT_EQ(Closed(), std::vector<int>{5});
}

TEST_F(ScopedHandle, EmptyAndInvalidValuesAreNeverClosed) {
    { CCounted empty; EXPECT_FALSE(empty); EXPECT_EQ(empty.Get(), -1); }
    { CCounted invalid(-7); EXPECT_FALSE(invalid); EXPECT_TRUE(invalid.Close()); }
    // The traits would have answered true for -7 as well, so only the empty list proves that Close
    // never reached them.
    EXPECT_TRUE(Closed().empty());
}

TEST_F(ScopedHandle, MoveHandsOverOwnershipAndTheSourceClosesNothing) {
    {
        CCounted a(3);
        CCounted b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.Get(), 3);
        CCounted c(4);
        c = std::move(b);  // c's own handle goes now
        EXPECT_EQ(Closed(), std::vector<int>{4});
        EXPECT_EQ(c.Get(), 3);
        // A self-move must neither close nor lose the handle: c still holds 3, which is closed
        // once at the end of the block.
        c = std::move(c);
        EXPECT_EQ(c.Get(), 3);
    }
    // a and b are empty by now, so the end of the block adds only c's 3.
    EXPECT_EQ(Closed(), (std::vector<int>{4, 3}));
}

TEST_F(ScopedHandle, ResetClosesTheOldHandleButNeverTheOneItKeeps) {
    {
        CCounted h(1);
        h.Reset(2);
        // Resetting to the value already held must leave it open, otherwise h would own a closed
        // handle. The list stays at {1}.
        h.Reset(2);
        EXPECT_EQ(Closed(), std::vector<int>{1});
        h.Reset();
        EXPECT_FALSE(h);
        EXPECT_EQ(Closed(), (std::vector<int>{1, 2}));
    }
    EXPECT_EQ(Closed(), (std::vector<int>{1, 2}));
}

TEST_F(ScopedHandle, ReleaseGivesTheHandleUpUnclosed) {
    int released = 0;
    {
        CCounted h(8);
        released = h.Release();
        EXPECT_FALSE(h);
    }
    EXPECT_EQ(released, 8);
    EXPECT_TRUE(Closed().empty());
}

TEST_F(ScopedHandle, CloseReportsTheSystemsAnswerAndLeavesTheOwnerEmpty) {
    // 13 is the value the traits refuse. The owner lets go of it all the same, so it appears only
    // once in the final list.
    CCounted refused(13);
    EXPECT_FALSE(refused.Close());
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.Close());  // nothing held any more
    CCounted accepted(9);
    EXPECT_TRUE(accepted.Close());
    EXPECT_EQ(Closed(), (std::vector<int>{13, 9}));
}

TEST_F(ScopedHandle, ReceiveClosesWhatIsHeldAndTakesTheFilledSlot) {
    {
        // Receive() closes 6 and gives the address of the slot. Writing 7 there makes h its owner,
        // just as an API with an out parameter would.
        CCounted h(6);
        *h.Receive() = 7;
        EXPECT_EQ(Closed(), std::vector<int>{6});
        EXPECT_EQ(h.Get(), 7);
    }
    EXPECT_EQ(Closed(), (std::vector<int>{6, 7}));
}

// The real kinds: each table row opens a system object, and after the owner goes the system
// no longer knows the handle.
TEST(ScopedSystemHandles, KernelHandleIsClosedWithItsOwner) {
    // Copied out of the block so the system can be asked about it later. Open no other handle in
    // between, since Windows may reuse a freed value.
    HANDLE raw = nullptr;
    {
        CScopedKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(event);
        raw = event.Get();
        DWORD flags = 0;
        EXPECT_TRUE(GetHandleInformation(raw, &flags));
    }
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

// CreateFileW and FindFirstFileW report failure as INVALID_HANDLE_VALUE, CreateEventW as null, so
// each kind's empty value matches its opener. The kernel and file kinds take both values as
// invalid.
TEST(ScopedSystemHandles, EmptyValuesFollowEachKindsFailedOpen) {
    EXPECT_EQ(CScopedKernelHandle().Get(), nullptr);
    EXPECT_EQ(CScopedFileHandle().Get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CScopedFindHandle().Get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CScopedRegKey().Get(), nullptr);
    EXPECT_FALSE(CScopedKernelHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CScopedFileHandle(nullptr));
    EXPECT_FALSE(CScopedFileHandle(CreateFileW(L"Z:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, 0, nullptr)));
    WIN32_FIND_DATAW data{};
    EXPECT_FALSE(CScopedFindHandle(FindFirstFileW(L"Z:\\no\\such\\folder\\*", &data)));
}

TEST(ScopedSystemHandles, FileHandleClosesSoTheFileCanBeDeleted) {
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    // GetTempPathW ends its result with a backslash, so the name can follow directly.
    const std::wstring path = std::wstring(folder) + L"kelvo_scoped_handle_test.tmp";
    {
        CScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        // Opened without sharing: nobody else can open it while it is held.
        CScopedFileHandle second(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_FALSE(second);
    }
    // Share mode 0 asks for the file alone, so this open succeeds only once the first owner has
    // closed its handle.
    CScopedFileHandle again(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(again);
    // This handle does not share deletion either, so it has to go before DeleteFileW can succeed.
    again.Reset();
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST(ScopedSystemHandles, FindHandleAndRegistryKeyCloseWithoutError) {
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(folder, MAX_PATH), 0u);
    WIN32_FIND_DATAW data{};
    CScopedFindHandle find(FindFirstFileW((std::wstring(folder) + L"\\*").c_str(), &data));
    ASSERT_TRUE(find);
    EXPECT_TRUE(find.Close());

    CScopedRegKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.Receive()), ERROR_SUCCESS);
    EXPECT_TRUE(key);
    EXPECT_TRUE(key.Close());
}

TEST(ScopedSystemHandles, GdiObjectIsDeletedWithItsOwner) {
    HBRUSH raw = nullptr;
    {
        CScopedGdiObject<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
        ASSERT_TRUE(brush);
        raw = brush.Get();
        EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    }
    // GetObjectType answers 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(ScopedSystemHandles, InternetHandleCloses) {
    CScopedInternetHandle session(InternetOpenW(L"ScopedHandleTest", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    ASSERT_TRUE(session);
    EXPECT_TRUE(session.Close());
    EXPECT_FALSE(session);
}

TEST(ScopedSystemHandles, MixerClosesWhenADeviceOpens) {
    CScopedMixer mixer;
    if (mixerOpen(mixer.Receive(), 0, 0, 0, 0) != MMSYSERR_NOERROR) {
        mixer.Release();  // whatever a failed open left there is not a device

        // GTEST_SKIP returns from the test, so the Close check below runs only with an open
        // device.
        GTEST_SKIP() << "no mixer device in this prefix";
    }
    EXPECT_TRUE(mixer.Close());
}

}  // namespace
