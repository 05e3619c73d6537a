#include "tabhost/SkinSetup.h"

#include "UIlib.h"

void SetupSkin() {
    CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
    HINSTANCE module = CPaintManagerUI::GetResourceDll();
    HRSRC resource = ::FindResourceW(module, L"IDR_ZIP_SKIN", L"ZIPRES");
    if (!resource) return;
    HGLOBAL loaded = ::LoadResource(module, resource);
    const DWORD size = ::SizeofResource(module, resource);
    if (!loaded || size == 0) return;
    // Resource memory stays mapped for the life of the module; the kit copies the bytes anyway.
    CPaintManagerUI::SetResourceZip(::LockResource(loaded), size);
}
