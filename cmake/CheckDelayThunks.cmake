# Run as a script (cmake -P) after a program that delay-loads DLLs is linked: fails the build
# when the link map shows a delay-load thunk among the discarded sections (see
# MakeDelayImport.cmake), which would make that function a call to address 0 at run time.
#   -DMAP=<link map file>
file(READ ${MAP} map)
string(FIND "${map}" "Discarded input sections" start)
string(FIND "${map}" "Memory Configuration" end)
if(start LESS 0 OR end LESS start)
  message(FATAL_ERROR "${MAP} is not a link map of GNU ld")
endif()
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${map}" ${start} ${length} discarded)
string(REGEX MATCHALL "\\.text[^\n]*_delay\\.a\\([^)]+\\)" dropped "${discarded}")
if(dropped)
  list(GET dropped 0 first)
  message(FATAL_ERROR "delay-load thunks were dropped by the linker, e.g. ${first}")
endif()
