/*
 * Maps page function names to dispatch ids and carries out one call by id. InvokeExternalFunction
 * looks the id up in the same table that serves the names, converts as many arguments as its row
 * states, then calls one method of targets. Conversion is complete before a target is touched, so
 * a bad argument leaves no partial effect. The switch indexes args without a check and relies on
 * argCount being right.
 */
#include "client/core/ExternalFunctions.h"

#include <climits>
#include <cwchar>
#include <vector>

#include "tools/TextTools.h"

namespace {

struct TExternalName {
    const wchar_t* name;
    DISPID id;
    UINT argCount;
};

// A new function needs an id, a row here and a case in InvokeExternalFunction. IsExternalDispId
// takes its bounds from the mouse-move and clock-tip ids, so an id beyond them fails that test.
constexpr TExternalName kExternalNames[] = {
    {L"g_FunMouseMove", DISPID_FUN_MOUSE_MOVE, 4},
    {L"g_FunMin", DISPID_FUN_MIN, 0},
    {L"g_FunClose", DISPID_FUN_CLOSE, 0},
    {L"g_FunIsAutoLogin", DISPID_FUN_IS_AUTO_LOGIN, 0},
    {L"g_FunSetAutoLogin", DISPID_FUN_SET_AUTO_LOGIN, 1},
    {L"g_FunJumpToIE", DISPID_FUN_JUMP_TO_IE, 1},
    {L"g_FunJumpToGameCenter", DISPID_FUN_JUMP_TO_GAME_CENTER, 0},
    {L"g_FunCloseRegWnd", DISPID_FUN_CLOSE_REG_WND, 0},
    {L"g_FunRegSuccess", DISPID_FUN_REG_SUCCESS, 2},
    {L"g_FunClockTip", DISPID_FUN_CLOCK_TIP, 3},
};

const TExternalName* FindById(DISPID id) {
    for (const TExternalName& entry : kExternalNames) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// The first `count` arguments of the page as text in the system code page, page order. The
// parameter array holds them last first.
HRESULT ReadArguments(const DISPPARAMS* params, UINT count, std::vector<std::string>& out, UINT* argErr) {
    const UINT passed = params ? params->cArgs : 0;
    if (passed < count || (count > 0 && !params->rgvarg)) return DISP_E_BADPARAMCOUNT;
    out.clear();
    for (UINT i = 0; i < count; ++i) {
        // With two arguments passed, the first sits in slot 1 and the second in slot 0. With three
        // passed and two wanted, slots 2 and 1 are read and the extra one in slot 0 is skipped.
        const UINT slot = passed - 1 - i;
        VARIANT text;
        VariantInit(&text);
        HRESULT hr = VariantChangeType(&text, &params->rgvarg[slot], 0, VT_BSTR);
        if (FAILED(hr) || text.vt != VT_BSTR) {
            VariantClear(&text);
            // Reported as the index in rgvarg, not as the position in page order.
            if (argErr) *argErr = slot;
            return DISP_E_TYPEMISMATCH;
        }
        // A null BSTR counts as an empty string; the stored length is used because a BSTR may hold
        // NULs.
        std::wstring wide(text.bstrVal ? text.bstrVal : L"", text.bstrVal ? SysStringLen(text.bstrVal) : 0);
        VariantClear(&text);
        out.push_back(WideToAnsi(wide));
    }
    return S_OK;
}

}  // namespace

DISPID ExternalDispIdOfName(const wchar_t* name) {
    if (!name) return DISPID_UNKNOWN;
    for (const TExternalName& entry : kExternalNames) {
        if (std::wcscmp(entry.name, name) == 0) return entry.id;
    }
    return DISPID_UNKNOWN;
}

int AtoiText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    // One sign at most is consumed, so "+-5" stops at the "-" and reads as 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // 2147483648 must pass this test so that "-2147483648" reads exactly; stopping beyond it
        // keeps the long long from overflowing on endless digits.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

HRESULT InvokeExternalFunction(DISPID id, const DISPPARAMS* params, VARIANT* result, UINT* argErr,
                               IExternalTargets& targets) {
    const TExternalName* entry = FindById(id);
    if (!entry) return DISP_E_MEMBERNOTFOUND;
    std::vector<std::string> args;
    HRESULT hr = ReadArguments(params, entry->argCount, args, argErr);
    if (FAILED(hr)) return hr;

    switch (id) {
    case DISPID_FUN_MOUSE_MOVE:
        targets.MouseMove(AtoiText(args[0]), AtoiText(args[1]), AtoiText(args[2]), AtoiText(args[3]));
        break;
    case DISPID_FUN_MIN:
        targets.Minimize();
        break;
    case DISPID_FUN_CLOSE:
        targets.Close();
        break;
    case DISPID_FUN_IS_AUTO_LOGIN: {
        const bool autoLogin = targets.IsAutoLogin();
        if (result) {
            // Frees what the caller's variant held, so it must come in initialised.
            VariantClear(result);
            result->vt = VT_BOOL;
            result->boolVal = autoLogin ? VARIANT_TRUE : VARIANT_FALSE;
        }
        break;
    }
    case DISPID_FUN_SET_AUTO_LOGIN:
        targets.SetAutoLogin(AtoiText(args[0]));
        break;
    case DISPID_FUN_JUMP_TO_IE:
        targets.JumpToIE(args[0]);
        break;
    case DISPID_FUN_JUMP_TO_GAME_CENTER:
        targets.JumpToGameCenter();
        break;
    case DISPID_FUN_CLOSE_REG_WND:
        targets.CloseRegWnd();
        break;
    case DISPID_FUN_REG_SUCCESS:
        targets.RegSuccess(args[0], args[1]);
        break;
    case DISPID_FUN_CLOCK_TIP:
        targets.ClockTip(args[0], args[1], AtoiText(args[2]));
        break;
    // Reached only when a table row has no case here.
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}
