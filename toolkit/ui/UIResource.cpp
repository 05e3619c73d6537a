/*
 * Creates the shared instance on first request and answers text queries through an optional
 * interface, falling back to the id itself when no interface is set or it returns null.
 */
#include "ui/UIResource.h"

#include "ui/UIManager.h"

namespace {
CResourceManager* g_resourceManager = nullptr;
}

CResourceManager* CResourceManager::GetInstance() {
    if (!g_resourceManager) g_resourceManager = new CResourceManager;
    return g_resourceManager;
}

void CResourceManager::Release() {
    // Runs before the instance goes; afterwards pointers kept from GetInstance dangle.
    CPaintManagerUI::Term();
    if (g_resourceManager == this) g_resourceManager = nullptr;
    delete this;
}

LPCTSTR CResourceManager::GetText(LPCTSTR lpstrId, LPCTSTR lpstrType) {
    if (!lpstrId || !m_pQuerypInterface) return lpstrId;
    LPCTSTR text = m_pQuerypInterface->QueryControlText(lpstrId, lpstrType);
    return text ? text : lpstrId;
}
