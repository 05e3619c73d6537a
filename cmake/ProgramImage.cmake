# How the shipped programs are laid out on disk: which system DLLs load only when first called,
# and the debugging information kept beside the program instead of inside it.

# kelvo_delay_load(<program> <system library>...)
# The program loads these DLLs on the first call into them instead of at its start. Under Wine
# every DLL a program imports costs its start several milliseconds (its mapping, relocation and
# initialisation), most of all those that bring further DLLs with them; a DLL needed only by a
# window opened later, by a worker or by the network waits until then. Functions only: a DLL
# whose data a program imports must not be listed. Writes a link map beside the program and
# fails the build when the linker dropped a thunk (see MakeDelayImport.cmake).
function(kelvo_delay_load target)
  set(dir ${CMAKE_BINARY_DIR}/delayload)
  foreach(lib ${ARGN})
    set(archive ${dir}/lib${lib}_delay.a)
    set(script ${dir}/${lib}-delay.ld)
    if(NOT TARGET kelvo_delayload_${lib})
      find_library(KELVO_IMPORT_LIBRARY_${lib} NAMES lib${lib}.a REQUIRED NO_CACHE)
      add_custom_command(OUTPUT ${archive} ${script} ${dir}/${lib}.def
        COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL}
                -DIMPORT_LIB=${KELVO_IMPORT_LIBRARY_${lib}} -DDLL=${lib}.dll -DDEF=${dir}/${lib}.def
                -DOUT_LIB=${archive} -DOUT_SCRIPT=${script}
                -P ${PROJECT_SOURCE_DIR}/cmake/MakeDelayImport.cmake
        DEPENDS ${PROJECT_SOURCE_DIR}/cmake/MakeDelayImport.cmake ${KELVO_IMPORT_LIBRARY_${lib}}
        COMMENT "Delay-load import library of ${lib}.dll"
        VERBATIM)
      add_custom_target(kelvo_delayload_${lib} DEPENDS ${archive} ${script})
    endif()
    add_dependencies(${target} kelvo_delayload_${lib})
    # Link options come before the objects, so these define every thunk first and the ordinary
    # import library of the same DLL, later on the line, has nothing left to supply.
    target_link_options(${target} PRIVATE ${script} ${archive})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script} ${archive})
  endforeach()
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  target_link_options(${target} PRIVATE -Wl,-Map=${map})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DMAP=${map} -P ${PROJECT_SOURCE_DIR}/cmake/CheckDelayThunks.cmake
    VERBATIM)
endfunction()

# kelvo_split_debug_info(<program>)
# The program's debugging information goes to "<program>.debug" beside it, which the program
# names by a debug link; the program itself keeps only what is loaded. Wine's loader copies the
# sections of a program whose file alignment is below a page, debugging information included,
# so a program carrying it spends tens of milliseconds of every start copying it.
function(kelvo_split_debug_info target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
