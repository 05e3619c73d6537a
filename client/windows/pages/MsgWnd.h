// CMsgWnd: the player's messages ("MsgWnd", "消息", skin "MsgWnd.xml", browser "msg", page: the
// user record's msg_url), a page window (PageWnd.h).
#pragma once

#include "client/windows/pages/PageWnd.h"

class CMsgWnd : public CPageWnd {
public:
    CMsgWnd();
};
