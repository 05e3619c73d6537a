/*
 * Finds a zip resource in the toolkit's resource module and hands the toolkit a pointer to its
 * bytes.
 */
#include "common/SkinArchive.h"

#include "UIlib.h"

void UseSkinArchiveResource(const wchar_t* resourceName) {
    // This setting stays in force even when a check below returns without handing over an archive.
    CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
    HINSTANCE module = CPaintManagerUI::GetResourceDll();
    HRSRC resource = ::FindResourceW(module, resourceName, L"ZIPRES");
    if (!resource) return;
    HGLOBAL loaded = ::LoadResource(module, resource);
    const DWORD size = ::SizeofResource(module, resource);
    if (!loaded || size == 0) return;
    // Resource memory stays mapped for the life of the module.
    if (void* bytes = ::LockResource(loaded)) CPaintManagerUI::SetResourceZip(bytes, size);
}
