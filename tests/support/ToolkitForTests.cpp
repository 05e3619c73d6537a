/*
 * Drives toolkit controls the way a user would. A control is found by name, checked for being
 * usable, and then either clicked through mouse messages to its window or changed through its own
 * methods. The messages are sent, not posted, so the window has handled them by the time a helper
 * returns.
 */
#include "ToolkitForTests.h"

#include <vector>

namespace TestSupport {

namespace {

bool CanBeUsed(CControlUI* control) {
    return control && control->GetManager() && control->IsVisible() && control->IsEnabled();
}

// Walks up the parents from found, so a hit on a child nested inside control counts as a hit on
// control. A null found gives false.
bool IsWithin(CControlUI* found, CControlUI* control) {
    for (CControlUI* c = found; c; c = c->GetParent())
        if (c == control) return true;
    return false;
}

}  // namespace

PumpOptions ToolkitPumpOptions() {
    PumpOptions options;
    options.preTranslate = [](MSG& msg) { return CPaintManagerUI::TranslateMessage(&msg); };
    return options;
}

CControlUI* NthControlNamed(CPaintManagerUI& pm, const std::wstring& name, int n) {
    std::vector<CControlUI*> all;
    pm.CollectControls(all);
    int seen = 0;
    for (CControlUI* c : all) {
        // The name is compared first, so seen counts matches alone: with n = 2 the first match
        // raises it to 1 and the second is returned.
        if (name == c->GetName().GetData() && ++seen == n) return c;
    }
    return nullptr;
}

void SendMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys) {
    ::SendMessageW(hwnd, msg, keys, MAKELPARAM(x, y));
}

POINT CenterOf(CControlUI* control) {
    const RECT rc = control->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

bool ClickControl(CControlUI* control) {
    if (!CanBeUsed(control)) return false;
    const POINT centre = CenterOf(control);
    CPaintManagerUI* pm = control->GetManager();
    // A person's click lands on whatever is on top at that point.
    if (!IsWithin(pm->FindControl(centre), control)) return false;
    // The window and the centre are read before any message goes out, so all three messages use
    // one point even if handling one moves the control.
    HWND hwnd = pm->GetPaintWindow();
    SendMouse(hwnd, WM_MOUSEMOVE, centre.x, centre.y);
    SendMouse(hwnd, WM_LBUTTONDOWN, centre.x, centre.y, MK_LBUTTON);
    SendMouse(hwnd, WM_LBUTTONUP, centre.x, centre.y);
    return true;
}

bool ClickNthControlNamed(CPaintManagerUI& pm, const std::wstring& name, int n) {
    return ClickControl(NthControlNamed(pm, name, n));
}

bool SelectComboItem(CComboUI* combo, const std::wstring& itemText) {
    if (!CanBeUsed(combo)) return false;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CControlUI* item = combo->GetItemAt(i);
        if (item && itemText == item->GetText().GetData()) return combo->SelectItem(i);
    }
    return false;
}

bool FillEdit(CEditUI* edit, const std::wstring& text) {
    // CanBeUsed also makes sure there is a manager, which the notification below needs.
    if (!CanBeUsed(edit) || edit->IsReadOnly()) return false;
    // While the native edit is open, setting its text is what typing does (EN_CHANGE reaches the
    // control, which notifies).
    if (HWND native = edit->GetNativeWindow()) return ::SetWindowTextW(native, text.c_str()) != FALSE;
    edit->SetText(text.c_str());
    edit->GetManager()->SendNotify(edit, L"textchanged");
    return true;
}

}  // namespace TestSupport
