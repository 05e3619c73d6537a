// The names Windows opens as a device instead of a file: CON, PRN, AUX, NUL, COM1 to COM9, LPT1
// to LPT9 (also with the superscript digits 1 to 3) and the console's CONIN$ and CONOUT$, in any
// case, alone or followed by an extension ("LPT1.json", "aux.x.lnk") and with blanks before the
// extension. A file written under such a name in any folder reaches the device. Every name that
// comes from outside (the service, a page, a tab's text) is tested with this rule before it
// becomes part of a file name.
#pragma once

#include <string>

// `name` is one file name, not a path.
bool IsReservedDeviceName(const std::wstring& name);
// The same for a name in the system code page.
bool IsReservedDeviceName(const std::string& name);
