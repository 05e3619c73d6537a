#include "client/windows/pages/SignWnd.h"

#include "BuildSettings.h"

CSignWnd::CSignWnd()
    : CPageWnd(WindowIds::kSign, L"SignWnd.xml", L"sign", std::string(BuildSettings::kServiceBase) + "/box/welcome/sign") {}
