/*
 * Finds windows through the Win32 enumeration calls and reads their properties. The callback
 * searches pass a struct on the caller's stack through LPARAM, which works because the enumeration
 * returns only when it is finished. A callback that returns FALSE ends the walk at its first
 * match. The other lookups step from window to window with FindWindowExW.
 */
#include "WindowSearch.h"

#include <cwchar>

namespace TestSupport {

namespace {

struct DescendantSearch {
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchDescendant(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<DescendantSearch*>(lp);
    wchar_t name[128] = {};
    ::GetClassNameW(hwnd, name, 128);
    if (std::wcscmp(name, search->className) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindDescendant(HWND parent, const wchar_t* className) {
    DescendantSearch search = {className, nullptr};
    if (parent) ::EnumChildWindows(parent, &MatchDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {

struct TextSearch {
    const std::wstring* text;
    HWND found;
};

BOOL CALLBACK MatchText(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<TextSearch*>(lp);
    // Titles are cut to 511 characters here, so a longer search text finds nothing.
    wchar_t title[512] = {};
    ::GetWindowTextW(hwnd, title, 512);
    if (*search->text == title) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindDescendantWithText(HWND parent, const std::wstring& text) {
    TextSearch search = {&text, nullptr};
    if (parent) ::EnumChildWindows(parent, &MatchText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Each search resumes behind the previous hit, so n = 2 takes three searches. A negative n gives
// null, and a null parent searches the top-level windows.
HWND NthChild(HWND parent, const wchar_t* className, int n) {
    HWND child = nullptr;
    for (int i = 0; i <= n; ++i) {
        child = ::FindWindowExW(parent, child, className, nullptr);
        if (!child) return nullptr;
    }
    return child;
}

std::vector<HWND> TopLevelWindows(const wchar_t* className, const wchar_t* title) {
    std::vector<HWND> found;
    HWND after = nullptr;
    while ((after = ::FindWindowExW(nullptr, after, className, title)) != nullptr) found.push_back(after);
    return found;
}

namespace {

struct ProcessSearch {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowOf(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<ProcessSearch*>(lp);
    if (ProcessOfWindow(hwnd) == search->pid) search->found.push_back(hwnd);
    // Unlike the two match callbacks, this one goes on after a hit, since a process can own
    // several windows.
    return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOfProcess(DWORD pid) {
    ProcessSearch search{pid, {}};
    ::EnumWindows(&CollectWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DWORD ProcessOfWindow(HWND hwnd) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    ::GetClassNameW(hwnd, name, 256);
    return name;
}

std::wstring TitleOf(HWND hwnd) {
    wchar_t text[512] = {};
    ::GetWindowTextW(hwnd, text, 512);
    return text;
}

// The rectangle is mapped as two points, its top left and bottom right corners. With the parent's
// client origin at screen (100, 100), a child at (110, 170) gets left 10 and top 70. For a
// top-level window without an owner GetParent is null, and the result stays in screen coordinates.
RECT RectInParent(HWND child) {
    RECT rc = {};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

}  // namespace TestSupport
