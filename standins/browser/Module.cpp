// The DLL's entry points: one class object, for the WebBrowser class id. There is deliberately
// no DllRegisterServer: the stand-in is registered only by the project's prefix set-up, inside
// its own Wine prefix, never on a user's Windows.
#include <windows.h>
#include <exdisp.h>

#include "ComBase.h"
#include "PageView.h"
#include "WebBrowserStandin.h"

namespace {

HINSTANCE g_module = nullptr;
std::atomic<long> g_locks{0};

class ClassFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is static: its count only keeps the DLL loaded.
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++g_locks); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--g_locks); }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return CreateWebBrowserStandin(riid, ppv);
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) ++g_locks;
        else --g_locks;
        return S_OK;
    }
};

ClassFactory g_factory;

}  // namespace

HINSTANCE StandinModule() { return g_module; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
        RegisterPageViewClass();
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Unloaded by FreeLibrary: our window classes must not outlive the code they name.
        UnregisterPageViewClass();
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (clsid != CLSID_WebBrowser) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return g_locks == 0 && g_liveObjects == 0 ? S_OK : S_FALSE;
}
