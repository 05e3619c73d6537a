// Helper program of the WM_NOTIFY test: as a foreign program could, it posts and then sends a
// WM_NOTIFY whose header pointer points nowhere to the first window of a class, and prints what
// it saw. Exit code 0: the post was queued and the send answered 0; 12: not posted; 13: the send
// was not answered in time; 14: answered non-zero; 15: the system refused to carry the send
// between processes (Wine does).
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 10;
    HWND hwnd = ::FindWindowW(argv[1], nullptr);
    if (!hwnd) return 11;
    const LPARAM bogusHeader = 0x10;
    const BOOL posted = ::PostMessageW(hwnd, WM_NOTIFY, 0, bogusHeader);
    DWORD_PTR answer = 1;
    ::SetLastError(0);
    const LRESULT sent = ::SendMessageTimeoutW(hwnd, WM_NOTIFY, 0, bogusHeader, SMTO_NORMAL, 5000, &answer);
    const DWORD error = sent ? 0 : ::GetLastError();
    std::printf("posted=%d sent=%d answer=%lu error=%lu\n", posted, sent != 0, static_cast<unsigned long>(answer),
                static_cast<unsigned long>(error));
    if (!posted) return 12;
    if (!sent) return error == ERROR_TIMEOUT ? 13 : 15;
    return answer == 0 ? 0 : 14;
}
