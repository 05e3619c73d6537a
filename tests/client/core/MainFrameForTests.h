// What a test that makes the real main window in its own process sets first: the start options
// the main window reads are not the test program's own, and the first-run guide (modal at the
// main window's start) counts as seen.
#pragma once

#include "client/core/ConfigStore.h"
#include "client/core/MainFrameWnd.h"

inline void PrepareMainFrameStartForTesting(const wchar_t* programName) {
    CMainFrameWnd::SetCommandLineForTesting(programName);
    CConfigStore& store = CConfigStore::Instance();
    CConfigStore::CLock lock(store);
    store.Document().SetBool("Guide", true);
    store.Document().Save();
}
