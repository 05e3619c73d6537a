// Calls the export of the built Pelmor.dll the way an installer does: a string stack of
// GlobalAlloc blocks, the installer's string size, and the cdecl plug-in signature.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installer/option/PluginStack.h"

namespace {

// An installer-side string stack whose entries hold stringSize bytes of text each.
class CInstallerStack {
public:
    explicit CInstallerStack(int stringSize) : m_stringSize(stringSize) {}
    ~CInstallerStack() {
        while (m_top)
            Pop();
    }

    void Push(const std::string& text) {
        auto* entry = static_cast<TStackEntry*>(GlobalAlloc(GPTR, sizeof(TStackEntry) + m_stringSize));
        lstrcpynA(entry->text, text.c_str(), m_stringSize);
        entry->next = m_top;
        m_top = entry;
    }

    std::string Pop() {
        if (!m_top)
            return "<empty>";
        TStackEntry* entry = m_top;
        std::string text(entry->text, strnlen(entry->text, m_stringSize));
        m_top = entry->next;
        GlobalFree(entry);
        return text;
    }

    std::size_t Depth() const {
        std::size_t depth = 0;
        for (const TStackEntry* e = m_top; e; e = e->next)
            ++depth;
        return depth;
    }

    int StringSize() const { return m_stringSize; }
    TStackEntry** Top() { return &m_top; }

private:
    int m_stringSize;
    TStackEntry* m_top = nullptr;
};

class PelmorExport : public testing::Test {
protected:
    void SetUp() override {
        m_module = LoadLibraryW(L"Pelmor.dll");
        ASSERT_NE(nullptr, m_module) << "Pelmor.dll next to the test program";
        m_pelmor = reinterpret_cast<PluginFunction>(reinterpret_cast<void*>(GetProcAddress(m_module, "Pelmor")));
        ASSERT_NE(nullptr, m_pelmor) << "undecorated export Pelmor";
    }
    void TearDown() override {
        if (m_module)
            FreeLibrary(m_module);
    }

    // The installer's order: the option name first, then the text, so the text is on top.
    std::string Call(CInstallerStack& stack, const std::string& text, const std::string& name) {
        stack.Push(name);
        stack.Push(text);
        m_pelmor(nullptr, stack.StringSize(), nullptr, stack.Top(), nullptr);
        return stack.Pop();
    }

    HMODULE m_module = nullptr;
    PluginFunction m_pelmor = nullptr;
};

TEST_F(PelmorExport, Pelmor_TakesTextAndNameAndLeavesOnlyTheValue) {
    CInstallerStack stack(1024);
    stack.Push("entry below");
    EXPECT_EQ("C:\\Games\\Box\\", Call(stack, "/S /Dir=\"C:\\Games\\Box\\\" /AutoRun=1", "/Dir="));
    ASSERT_EQ(1u, stack.Depth());
    EXPECT_EQ("entry below", stack.Pop());
}

TEST_F(PelmorExport, Pelmor_WithOneEntryTakesItAsTextAndPushesEmptyValue) {
    CInstallerStack stack(1024);
    stack.Push("/S /Dir=\"C:\\x\\\"");
    m_pelmor(nullptr, stack.StringSize(), nullptr, stack.Top(), nullptr);
    ASSERT_EQ(1u, stack.Depth());
    EXPECT_EQ("", stack.Pop());
}

TEST_F(PelmorExport, Pelmor_WithEmptyStackPushesEmptyValue) {
    CInstallerStack stack(1024);
    m_pelmor(nullptr, stack.StringSize(), nullptr, stack.Top(), nullptr);
    ASSERT_EQ(1u, stack.Depth());
    EXPECT_EQ("", stack.Pop());
}

TEST_F(PelmorExport, Pelmor_WithoutStackDoesNothing) {
    m_pelmor(nullptr, 1024, nullptr, nullptr, nullptr);
    SUCCEED();
}

// Installers built for long strings hand over entries longer than the plug-in's 1024-byte
// buffers: the plug-in reads the first 1023 characters of each and never writes past them.
TEST_F(PelmorExport, Pelmor_CutsEntriesLongerThanItsBuffers) {
    CInstallerStack stack(8192);
    const std::string folder(3000, 'f');
    const std::string text = "/S /Dir=" + folder + " /AutoRun=1";
    EXPECT_EQ(std::string(1023 - 8, 'f'), Call(stack, text, "/Dir="));
    EXPECT_EQ(0u, stack.Depth());

    // An option that stands only behind the first 1023 characters is not seen.
    EXPECT_EQ("", Call(stack, text, "/AutoRun="));
}

TEST_F(PelmorExport, Pelmor_PushesAtMostTheInstallersStringSize) {
    CInstallerStack stack(16);
    // The installer's own entries already hold at most 15 characters.
    EXPECT_EQ("abcdefghij", Call(stack, "/Dir=abcdefghijklmnop", "/Dir="));
}

TEST(PluginStack, PopStackText_TerminatesWithinTheBuffer) {
    TPluginStack stack;
    TStackEntry* top = nullptr;
    stack.stackTop = &top;
    stack.stringSize = 64;
    auto* entry = static_cast<TStackEntry*>(GlobalAlloc(GPTR, sizeof(TStackEntry) + 64));
    std::memset(entry->text, 'x', 63);
    top = entry;

    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(0, PopStackText(stack, buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(7, 'x'), std::string(buffer));
    EXPECT_EQ(nullptr, top);
    EXPECT_EQ(1, PopStackText(stack, buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(7, 'x'), std::string(buffer)) << "an empty stack leaves the buffer as it was";
}

}  // namespace
