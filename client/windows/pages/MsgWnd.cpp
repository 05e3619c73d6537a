#include "client/windows/pages/MsgWnd.h"

#include "client/core/UserInfo.h"

CMsgWnd::CMsgWnd() : CPageWnd(WindowIds::kMsg, L"MsgWnd.xml", L"msg", g_userInfo.msg_url) {}
