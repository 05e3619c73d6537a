// CHeadWnd: the avatar chooser, class "HeadWnd", title "更换头像", skin "HeadWnd.xml" (433 x 232).
// Opens just below the main window's avatar ("Head"); a click on one of the 21 pictures
// ("head0".."head20", group "head") shows it in the main window at once, and "close" reports a
// changed number to the service (/box/login/updateItype with the login parameter) and keeps it in
// the user record. A refused or failed report puts the old picture and number back; a change of
// user while the chooser is open closes it without a report. Opened by the main window (one at a
// time, found by class and title); lives on the heap and frees itself when destroyed.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <string>

class CHeadUI;

// The avatar number of a chooser option's name ("head7" -> "7"); empty for any other name.
std::string AvatarNumberOfOption(const CDuiString& name);

class CHeadWnd : public WindowImplBase {
public:
    explicit CHeadWnd(CHeadUI* head);
    ~CHeadWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

    // Reports the chosen number to the service; keeps it in the user record unless the transfer
    // failed or a JSON answer gave a "status" other than 1, when the old picture shows again.
    // False when it was not taken.
    bool UpdateAvatarType();

private:
    void ShowAvatar(const std::string& number);

    CHeadUI* m_pHead;
    std::string m_chosen;
    const std::string m_openedFor;  // the login parameter when the chooser opened
};
