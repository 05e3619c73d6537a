// One owner for every kind of system handle: CScopedHandle<Traits> holds one handle, closes it
// exactly once (when it goes, is reset or is closed on purpose) and can be moved but not copied.
// The traits say what an empty value is, which values are owned, and how a handle is closed:
//
//   CScopedKernelHandle    process, thread, event, mutex, pipe (empty: null)   CloseHandle
//   CScopedFileHandle      CreateFile results (empty: INVALID_HANDLE_VALUE)    CloseHandle
//   CScopedFindHandle      FindFirstFile results (empty: INVALID_HANDLE_VALUE) FindClose
//   CScopedRegKey          an opened or created HKEY                           RegCloseKey
//   CScopedGdiObject<T>    a font, brush, pen, bitmap or region                DeleteObject
//   CScopedMixer           an opened HMIXER (link winmm)                       mixerClose
//   CScopedInternetHandle  a WinINet HINTERNET                                 InternetCloseHandle
//   CScopedWinHttpHandle   a WinHTTP HINTERNET                                 WinHttpCloseHandle
//
// Null and INVALID_HANDLE_VALUE are never closed by the kernel, file and find kinds, so a failed
// open of either style can be stored as it is. It does not guard against a handle that someone
// else closes too: whoever hands a handle to a CScopedHandle gives up closing it.
// A GDI object must not be selected into a device context when its owner deletes it.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <utility>

template <typename Traits>
class CScopedHandle {
public:
    using Handle = typename Traits::Handle;

    CScopedHandle() noexcept : m_handle(Traits::Empty()) {}
    explicit CScopedHandle(Handle handle) noexcept : m_handle(handle) {}
    ~CScopedHandle() { Close(); }

    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;
    CScopedHandle(CScopedHandle&& other) noexcept : m_handle(other.Release()) {}
    CScopedHandle& operator=(CScopedHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const noexcept { return m_handle; }
    bool IsValid() const noexcept { return Traits::IsValid(m_handle); }
    explicit operator bool() const noexcept { return IsValid(); }

    // Gives the handle up without closing it; the owner is empty afterwards.
    Handle Release() noexcept {
        Handle handle = m_handle;
        m_handle = Traits::Empty();
        return handle;
    }

    // Takes a new handle and closes the old one; taking the handle already held changes nothing.
    void Reset(Handle handle = Traits::Empty()) noexcept {
        if (handle == m_handle) return;
        Handle old = m_handle;
        m_handle = handle;
        if (Traits::IsValid(old)) Traits::Close(old);
    }

    // Closes now and says whether the system accepted the close (true when nothing was held):
    // for a written file a failed close can mean lost data.
    bool Close() noexcept {
        if (!Traits::IsValid(m_handle)) return true;
        return Traits::Close(Release());
    }

    // For the calls that return a handle through a pointer: closes what is held and hands out
    // the empty slot to be filled.
    Handle* Receive() noexcept {
        Reset();
        return &m_handle;
    }

private:
    Handle m_handle;
};

struct CKernelHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static bool Close(Handle h) noexcept { return ::CloseHandle(h) != FALSE; }
};

struct CFileHandleTraits : CKernelHandleTraits {
    static Handle Empty() noexcept { return INVALID_HANDLE_VALUE; }
};

struct CFindHandleTraits : CFileHandleTraits {
    static bool Close(Handle h) noexcept { return ::FindClose(h) != FALSE; }
};

// The kinds whose only empty value is null.
template <typename H>
struct CNullEmptyTraits {
    using Handle = H;
    static Handle Empty() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
};

struct CRegKeyTraits : CNullEmptyTraits<HKEY> {
    static bool Close(Handle h) noexcept { return ::RegCloseKey(h) == ERROR_SUCCESS; }
};

template <typename T>
struct CGdiObjectTraits : CNullEmptyTraits<T> {
    static bool Close(T h) noexcept { return ::DeleteObject(h) != FALSE; }
};

struct CMixerTraits : CNullEmptyTraits<HMIXER> {
    static bool Close(Handle h) noexcept { return ::mixerClose(h) == MMSYSERR_NOERROR; }
};

// WinINet and WinHTTP both call their handle HINTERNET (a void pointer) but cannot share one
// translation unit, so their closes live in the tools library's source files.
struct CInternetHandleTraits : CNullEmptyTraits<void*> {
    static bool Close(Handle h) noexcept;
};

struct CWinHttpHandleTraits : CNullEmptyTraits<void*> {
    static bool Close(Handle h) noexcept;
};

using CScopedKernelHandle = CScopedHandle<CKernelHandleTraits>;
using CScopedFileHandle = CScopedHandle<CFileHandleTraits>;
using CScopedFindHandle = CScopedHandle<CFindHandleTraits>;
using CScopedRegKey = CScopedHandle<CRegKeyTraits>;
template <typename T>
using CScopedGdiObject = CScopedHandle<CGdiObjectTraits<T>>;
using CScopedMixer = CScopedHandle<CMixerTraits>;
using CScopedInternetHandle = CScopedHandle<CInternetHandleTraits>;
using CScopedWinHttpHandle = CScopedHandle<CWinHttpHandleTraits>;
