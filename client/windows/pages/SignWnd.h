// CSignWnd: the daily sign-in page ("SignWnd", "签到", skin "SignWnd.xml", browser "sign", page
// "/box/welcome/sign"), a page window (PageWnd.h).
#pragma once

#include "client/windows/pages/PageWnd.h"

class CSignWnd : public CPageWnd {
public:
    CSignWnd();
};
