# Helpers for adding the project's tests.

# kelvo_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [WINDOWS] [TIMEOUT <s>])
# One test program per suite: one Wine process runs all its cases (a Wine start costs about a
# second). The program links GoogleTest and the project's test main, which refuses to run
# unless the system code page is 936.
# WINDOWS marks a suite that shows windows and relies on activation or keyboard focus: such
# suites take the desktop lock, so they run one at a time while the others run in parallel.
function(kelvo_add_test)
  cmake_parse_arguments(T "WINDOWS" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE kelvo_test_main ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no
           WORKING_DIRECTORY $<TARGET_FILE_DIR:${T_NAME}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_WINDOWS)
    kelvo_test_uses_desktop(${T_NAME})
  endif()
endfunction()

# Gives a test (also one not made by kelvo_add_test) the desktop lock.
function(kelvo_test_uses_desktop test)
  set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK kelvo_desktop)
endfunction()

# kelvo_test_with_client_skin(<test> [WITH_HOST])
# A test program that shows the client's windows: the client's skin archive as its resource
# "IDR_ZIPRES" and the program icon; WITH_HOST also puts Corvane.exe beside it (and the browser
# stand-in in the prefix) for suites that open game tabs.
function(kelvo_test_with_client_skin test)
  cmake_parse_arguments(S "WITH_HOST" "" "" ${ARGN})
  duilib_add_skin_resource(${test} NAME IDR_ZIPRES DIR client/skin)
  duilib_add_program_icon(${test} ICON client/res/logo.ico)
  if(S_WITH_HOST)
    add_dependencies(${test} BrowserStandin)
    kelvo_place_beside(${test} PROGRAMS Corvane)
  endif()
endfunction()

# kelvo_place_beside(<target> [PROGRAMS <targets...>] [FILES <files...>])
# Copies programs of the build (and other files) into the folder of <target>, which starts or
# loads them from its own folder. The copy is checked at every build, not only when <target>
# itself is linked again, so a changed program never leaves a stale copy behind.
function(kelvo_place_beside target)
  cmake_parse_arguments(B "" "" "PROGRAMS;FILES" ${ARGN})
  set(commands)
  foreach(program ${B_PROGRAMS})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${program}>
         $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_NAME:${program}>)
  endforeach()
  foreach(file ${B_FILES})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} $<TARGET_FILE_DIR:${target}>)
  endforeach()
  string(MD5 key "${ARGN}")
  string(SUBSTRING ${key} 0 8 key)
  set(copy ${target}_beside_${key})
  add_custom_target(${copy} ALL ${commands} DEPENDS ${B_PROGRAMS} VERBATIM)
  add_dependencies(${target} ${copy})
endfunction()
