// Nurv.dll: the installer calls Install once when it installs the product and UnInstall once
// when it removes it, as plain C functions (the caller removes the arguments). Both run to their
// end on the calling thread and report nothing back.
#include <windows.h>

#include "installer/stat/InstallRecord.h"
#include "installer/stat/InstallReport.h"

extern "C" void __cdecl Install(int processId, const char* setupFilePath) {
    Nurv::TSetupInfo setup;
    setup.ParentProcessName = Nurv::GetParentProcessName(processId);
    setup.setupFilePath = setupFilePath ? setupFilePath : "";
    Nurv::WriteInstallValues(setup);
    Nurv::ReportInstall();
}

extern "C" void __cdecl UnInstall() { Nurv::ReportUninstall(); }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) { return TRUE; }
