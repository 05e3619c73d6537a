# The third-party libraries, cross-built by scripts/bootstrap.sh into DEPS_PREFIX.
set(DEPS_PREFIX "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Prefix of the cross-built dependencies")
if(NOT EXISTS "${DEPS_PREFIX}/lib/libcurl.a")
  message(FATAL_ERROR "No dependency prefix at ${DEPS_PREFIX}: run scripts/bootstrap.sh first")
endif()

function(_kelvo_import name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${DEPS_PREFIX}/lib/${lib}"
                        INTERFACE_INCLUDE_DIRECTORIES "${DEPS_PREFIX}/include")
endfunction()

_kelvo_import(dep_tinyxml2 libtinyxml2.a)
_kelvo_import(dep_jsoncpp libjsoncpp.a)
_kelvo_import(dep_cryptopp libcryptopp.a)
_kelvo_import(dep_curl libcurl.a)
set_property(TARGET dep_curl PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
set_property(TARGET dep_curl PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 crypt32 bcrypt secur32 advapi32)

find_library(ZLIB_STATIC NAMES libz.a z REQUIRED)
add_library(dep_zlib STATIC IMPORTED GLOBAL)
set_target_properties(dep_zlib PROPERTIES IMPORTED_LOCATION "${ZLIB_STATIC}")

# GoogleTest from Debian's sources, built for the target.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
