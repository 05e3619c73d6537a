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
