// CEditUI: a one-line edit. While it has the focus a native EDIT child window does the editing
// (so keys, IME and the clipboard behave as in any Windows edit); otherwise the control paints its
// text (or '*'s in password mode, or its hint text when empty). Sends "textchanged" on every edit
// and "return" for Enter.
#pragma once

#include "ui/UIControls.h"

class CEditWnd;

class CEditUI : public CLabelUI {
    friend class CEditWnd;

public:
    CEditUI();
    ~CEditUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetEnabled(bool bEnable = true) override;
    void SetText(LPCTSTR pstrText) override;
    CDuiString GetText() const override;
    void SetMaxChar(UINT uMax);
    UINT GetMaxChar() const { return m_uMaxChar; }
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordChar(wchar_t cPasswordChar);
    wchar_t GetPasswordChar() const { return m_cPasswordChar; }
    void SetNumberOnly(bool bNumberOnly);
    bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetHintText(LPCTSTR pstrText);
    const CDuiString& GetHintText() const { return m_sHintText; }
    void SetHintTextColor(DWORD dwColor) { m_dwHintTextColor = dwColor; }
    void SetNativeEditBkColor(DWORD dwBkColor) { m_dwEditbkColor = dwBkColor; }
    DWORD GetNativeEditBkColor() const { return m_dwEditbkColor; }
    void SetSel(long nStartChar, long nEndChar);
    void SetSelAll();
    // The native edit window while the control is being edited, else null.
    HWND GetNativeWindow() const;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    long GetAccessibleRole() const override;
    // A password edit's text is not read out (E_ACCESSDENIED), as with a system edit. Writing
    // sets the text as typing would ("textchanged"), cut to the maximum length; refused while
    // hidden or disabled (E_FAIL), read-only (E_ACCESSDENIED), or non-digits in a number edit.
    HRESULT GetAccessibleValue(CDuiString& value) const override;
    HRESULT SetAccessibleValue(LPCTSTR pstrValue) override;

protected:
    void OpenNativeEdit();
    void CloseNativeEdit();

    CEditWnd* m_pWindow = nullptr;
    UINT m_uMaxChar = 255;
    bool m_bReadOnly = false;
    bool m_bPasswordMode = false;
    bool m_bNumberOnly = false;
    wchar_t m_cPasswordChar = L'*';
    UINT m_uButtonState = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
    CDuiString m_sHintText;
    DWORD m_dwHintTextColor = 0xFFA0A0A0;
    DWORD m_dwEditbkColor = 0xFFFFFFFF;
};
