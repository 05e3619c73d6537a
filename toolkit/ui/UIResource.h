// CResourceManager: the process-wide holder of the skin data (the zip archive handed to the
// paint manager, the text query interface). Release frees the held archive and the instance; a
// later GetInstance starts afresh. Reading zip entries is done by CZipArchive (UIZip.h).
#pragma once

#include "ui/UIDefine.h"

class CResourceManager {
public:
    static CResourceManager* GetInstance();
    void Release();

    void SetTextQueryInterface(IQueryControlText* pInterface) { m_pQuerypInterface = pInterface; }
    LPCTSTR GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = nullptr);

private:
    CResourceManager() = default;
    ~CResourceManager() = default;
    IQueryControlText* m_pQuerypInterface = nullptr;
};
