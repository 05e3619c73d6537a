// Turns one DWebBrowserEvents2 call, with its DISPPARAMS laid out as the browser sends them
// (arguments in reverse order, by-reference VARIANTs for the URL and the other in-out values,
// by-reference VARIANT_BOOL for Cancel), into the matching CWebBrowserEventHandler call.
// Arguments of the wrong count or type are refused without calling the handler: the same
// IDispatch also receives calls from page scripts, which are outside input.
#pragma once

#include "activex/WebBrowserEventHandler.h"

// S_OK for the events it serves (BeforeNavigate2, NavigateComplete2, NewWindow3), also with no
// handler; DISP_E_MEMBERNOTFOUND for every other identifier; DISP_E_BADPARAMCOUNT or
// DISP_E_TYPEMISMATCH for a served event whose arguments are malformed.
HRESULT DispatchWebBrowserEvent(CWebBrowserEventHandler* handler, DISPID dispIdMember, DISPPARAMS* params);
