# Run as a script (cmake -P) by kelvo_delay_load: makes the delay-load import library of one
# system DLL from the toolchain's ordinary import library.
#   -DNM=... -DDLLTOOL=... -DIMPORT_LIB=<libX.a> -DDLL=<x.dll> -DDEF=<x.def>
#   -DOUT_LIB=<libX_delay.a> -DOUT_SCRIPT=<x-delay.ld>
# OUT_SCRIPT is a linker script of one EXTERN command naming every thunk of the library. GNU ld
# drops the code of an import-library member whose only use is its __imp_ pointer (right for an
# ordinary import, whose code is a mere jump), but a delay-load pointer starts out aimed at that
# code, so a dropped thunk would be a call to address 0. Naming the thunks keeps them all.
execute_process(COMMAND ${NM} --defined-only ${IMPORT_LIB}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${IMPORT_LIB}")
endif()
# Each function of an import library is an "I" symbol __imp__<name>[@<bytes>].
string(REGEX MATCHALL "[ \t]I __imp__[^\r\n]+" imports "${symbols}")
set(names "")
foreach(entry ${imports})
  string(REGEX REPLACE "^[ \t]I __imp__" "" name "${entry}")
  list(APPEND names "${name}")
endforeach()
# The standard entry points of a DLL are left out: a DLL that delay-loads another defines its
# own, and a program has no call to make to another DLL's.
list(FILTER names EXCLUDE REGEX "^Dll(CanUnloadNow|GetClassObject|GetVersion|Install|RegisterServer|UnregisterServer)(@[0-9]+)?$")
list(REMOVE_DUPLICATES names)
list(SORT names)
if(NOT names)
  message(FATAL_ERROR "no functions found in ${IMPORT_LIB}")
endif()

string(REPLACE ";" "\n" def_body "${names}")
file(WRITE ${DEF} "LIBRARY ${DLL}\nEXPORTS\n${def_body}\n")
set(externs "")
foreach(name ${names})
  string(APPEND externs " \"_${name}\"")
endforeach()
file(WRITE ${OUT_SCRIPT} "EXTERN(${externs} )\n")

# -k: the DLL exports the names without the stdcall "@<bytes>" the thunks carry.
execute_process(COMMAND ${DLLTOOL} -k --def ${DEF} --output-delaylib ${OUT_LIB}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} could not make ${OUT_LIB}")
endif()
