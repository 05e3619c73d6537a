// The ten functions the service's pages call through window.external: their names and dispatch
// ids, how a call's arguments are read (reverse order, variant-to-text conversion, atoi rules),
// and the dispatch of one call to the targets that do the work. No window is touched here: the
// targets are an interface, so the reading of arguments is tested apart from the windows.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

enum EExternalDispId : DISPID {
    DISPID_FUN_MOUSE_MOVE = 500,
    DISPID_FUN_MIN = 501,
    DISPID_FUN_CLOSE = 502,
    DISPID_FUN_IS_AUTO_LOGIN = 503,
    DISPID_FUN_SET_AUTO_LOGIN = 504,
    DISPID_FUN_JUMP_TO_IE = 505,
    DISPID_FUN_JUMP_TO_GAME_CENTER = 506,
    DISPID_FUN_CLOSE_REG_WND = 507,
    DISPID_FUN_REG_SUCCESS = 508,
    DISPID_FUN_CLOCK_TIP = 509,
};

// The id of an external function name (compared exactly, case-sensitive); DISPID_UNKNOWN when
// the name is not one of the ten.
DISPID ExternalDispIdOfName(const wchar_t* name);
inline bool IsExternalDispId(DISPID id) { return id >= DISPID_FUN_MOUSE_MOVE && id <= DISPID_FUN_CLOCK_TIP; }

// Reads a decimal integer the way the C run-time's atoi does (leading blanks, an optional sign,
// digits up to the first other character, 0 without digits); out-of-range values saturate
// instead of overflowing.
int AtoiText(const std::string& text);

// What the page functions act on. Texts are in the system code page.
class IExternalTargets {
public:
    virtual ~IExternalTargets() = default;
    virtual void MouseMove(int x0, int y0, int x1, int y1) = 0;
    virtual void Minimize() = 0;
    virtual void Close() = 0;
    virtual bool IsAutoLogin() = 0;
    virtual void SetAutoLogin(int value) = 0;
    virtual void JumpToIE(const std::string& url) = 0;
    virtual void JumpToGameCenter() = 0;
    virtual void CloseRegWnd() = 0;
    virtual void RegSuccess(const std::string& user, const std::string& password) = 0;
    virtual void ClockTip(const std::string& gid, const std::string& sid, int time) = 0;
};

// Runs external function id with the call's parameters on targets. A call with fewer arguments
// than the function reads does nothing and answers DISP_E_BADPARAMCOUNT; an argument that has no
// text form does nothing and answers DISP_E_TYPEMISMATCH (*argErr names it). Extra arguments are
// ignored. 503 writes a VT_BOOL into result. An id outside 500..509 answers DISP_E_MEMBERNOTFOUND.
HRESULT InvokeExternalFunction(DISPID id, const DISPPARAMS* params, VARIANT* result, UINT* argErr,
                               IExternalTargets& targets);
