# The Windows and MinGW system libraries, as imported targets of the same names, and every
# name a target of the project links must be a target (CMAKE_LINK_LIBRARIES_ONLY_TARGETS).
# So a library of the project that is missing, or misspelt, fails the configure instead of
# turning into a "-l<name>" that only the linker rejects. A system library not listed here fails
# the configure too: add it to the list.
set(KELVO_SYSTEM_LIBRARIES
  advapi32 bcrypt comctl32 comdlg32 crypt32 d2d1 dbghelp dnsapi dwmapi dwrite gdi32 gdiplus imagehlp
  imm32 iphlpapi kernel32 mpr msimg32 mswsock ncrypt netapi32 ntdll ole32 oleacc oleaut32 powrprof
  psapi pthread rpcrt4 secur32 setupapi shell32 shlwapi urlmon user32 userenv uuid uxtheme version
  windowscodecs winhttp wininet winmm winspool wintrust wldap32 ws2_32 wtsapi32)
foreach(_lib ${KELVO_SYSTEM_LIBRARIES})
  add_library(${_lib} INTERFACE IMPORTED GLOBAL)
  set_property(TARGET ${_lib} PROPERTY INTERFACE_LINK_LIBRARIES -l${_lib})
endforeach()
set(CMAKE_LINK_LIBRARIES_ONLY_TARGETS ON)
