// Single registry values. Each call opens its key, does one thing and closes it again; the
// read and write functions create a missing key (so even a failed read leaves the key existing,
// empty), RegRemoveValue never does. Failure is reported by the result only.
#pragma once

#include <windows.h>

#include <string>

// 1 when a REG_SZ or REG_EXPAND_SZ value (raw, unexpanded) of at most maxLength characters was
// read into value, else 0 with value unchanged.
int RegReadString(HKEY root, const std::wstring& subKey, const std::wstring& name, std::wstring& value,
                  int maxLength);
// true when a REG_DWORD value was read; value is changed only then.
bool RegReadDword(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD& value);
// Writes REG_SZ: the text up to its first NUL, plus one NUL.
bool RegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& text);
bool RegWriteDword(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD value);
// true when the key could be opened (whether or not the value existed).
bool RegRemoveValue(HKEY root, const std::wstring& subKey, const std::wstring& name);
