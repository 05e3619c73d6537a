/*
 * Reads the archive from the running program's own resources and gives the toolkit the resource
 * name, not the bytes, once the archive is known to be there.
 */
#include "SkinForTests.h"

#include "UIlib.h"
#include "common/SkinArchive.h"

namespace TestSupport {

namespace {

const wchar_t kResourceName[] = L"IDR_ZIPRES";

}  // namespace

std::vector<unsigned char> SkinArchiveBytes() {
    HMODULE self = ::GetModuleHandleW(nullptr);
    HRSRC res = ::FindResourceW(self, kResourceName, L"ZIPRES");
    HGLOBAL loaded = res ? ::LoadResource(self, res) : nullptr;
    const DWORD size = res ? ::SizeofResource(self, res) : 0;
    const auto* bytes = static_cast<const unsigned char*>(loaded ? ::LockResource(loaded) : nullptr);
    // A failure in any of the resource steps arrives here as a null pointer or a size of 0.
    if (!bytes || !size) return {};
    return std::vector<unsigned char>(bytes, bytes + size);
}

bool UseSkinArchiveFromResource() {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    if (SkinArchiveBytes().empty()) return false;
    UseSkinArchiveResource(kResourceName);
    return true;
}

}  // namespace TestSupport
