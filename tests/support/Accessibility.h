// Driving a window through accessibility, as an assistive tool (or a test in another process)
// does: the window's client-area IAccessible, its simple children found by name (the element id
// of a page, the control name of a skin), their default action and value. Works in this process
// and from another one alike. The default action of a toolkit control is posted to the window's
// thread: a caller on that thread must pump before it sees the effect.
#pragma once

#include <windows.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <string>

namespace TestSupport {

// The accessible object of the window's client area (null when it has none).
Microsoft::WRL::ComPtr<IAccessible> AccessibleOf(HWND window);

// The child id of the n-th (1 = first) child named `name`, in child order; 0 when none.
long ChildNamed(IAccessible* acc, const std::wstring& name, int n = 1);

// A VT_I4 variant of a child id.
VARIANT ChildVariant(long childId);

// The n-th child named `name` of the window: runs its default action (a click).
bool ClickByName(HWND window, const std::wstring& name, int n = 1);
// Sets its value: the text of an edit, or the item of that text in a combo.
bool FillByName(HWND window, const std::wstring& name, const std::wstring& value);
bool SelectByName(HWND window, const std::wstring& name, const std::wstring& itemText);
// Its value; "<none>" when there is no such child.
std::wstring ValueByName(HWND window, const std::wstring& name);
bool HasChildNamed(HWND window, const std::wstring& name);

}  // namespace TestSupport
