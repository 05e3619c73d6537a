// Driving toolkit windows of this process as a person does: the client's message loop for the
// pump, a click of the n-th control of a name (a mouse press and release at its centre, so hit
// testing and the control's own mouse handling run), picking a combo item by its text and filling
// an edit. Each answers false, and changes nothing, when a person could not do the same (the
// control missing, hidden, disabled, covered, or no item of that text).
#pragma once

#include <string>

#include "MessagePump.h"
#include "UIlib.h"

namespace TestSupport {

// Pump options of the client's loop: every message is offered to the toolkit's pre-translation
// (CPaintManagerUI::TranslateMessage) first.
PumpOptions ToolkitPumpOptions();

// The n-th (1 = first) control named `name` in the window's tree order (the order of its
// accessible children), or null.
CControlUI* NthControlNamed(CPaintManagerUI& pm, const std::wstring& name, int n = 1);

// Sends a mouse message at a client point of the window, as the system would deliver it.
void SendMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys = 0);
// The centre of the control's rectangle, in client coordinates.
POINT CenterOf(CControlUI* control);

// Presses and releases the left mouse button over the control's centre.
bool ClickControl(CControlUI* control);
bool ClickNthControlNamed(CPaintManagerUI& pm, const std::wstring& name, int n = 1);

// Selects the combo's first item whose text is itemText ("itemselect" follows).
bool SelectComboItem(CComboUI* combo, const std::wstring& itemText);

// Replaces the edit's text ("textchanged" follows, as after typing).
bool FillEdit(CEditUI* edit, const std::wstring& text);

}  // namespace TestSupport
