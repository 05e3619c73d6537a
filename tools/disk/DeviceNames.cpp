#include "tools/disk/DeviceNames.h"

#include "tools/text/TextConvert.h"

namespace {

bool EqualsNoCase(const std::wstring& text, const wchar_t* upper) {
    size_t i = 0;
    for (; i < text.size() && upper[i]; ++i)
        if ((text[i] >= L'a' && text[i] <= L'z' ? text[i] - L'a' + L'A' : text[i]) != upper[i]) return false;
    return i == text.size() && !upper[i];
}

bool IsPortDigit(wchar_t ch) { return (ch >= L'1' && ch <= L'9') || ch == 0x00B9 || ch == 0x00B2 || ch == 0x00B3; }

}  // namespace

bool IsReservedDeviceName(const std::wstring& name) {
    // The system looks only at the part before the first dot, without the blanks that end it.
    std::wstring base = name.substr(0, name.find(L'.'));
    base.erase(base.find_last_not_of(L' ') + 1);
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (EqualsNoCase(base, device)) return true;
    if (base.size() != 4 || !IsPortDigit(base[3])) return false;
    const std::wstring port = base.substr(0, 3);
    return EqualsNoCase(port, L"COM") || EqualsNoCase(port, L"LPT");
}

bool IsReservedDeviceName(const std::string& name) { return IsReservedDeviceName(AnsiToWide(name)); }
