# Deployment settings. Every program that needs one of these reads it from the generated
# header BuildSettings.h (target `build_settings`); the service stand-in reads the same values
# from standin-settings.json in the build folder. The defaults match the local service stand-in.

set(KELVO_SERVICE_BASE "http://127.0.0.1:18080" CACHE STRING
    "Base address of the service, as http://host:port (no trailing slash)")
set(KELVO_STORED_VALUE_KEY "u8jzPde0IgxLd6GncfBAepfJBd0Kh8oO" CACHE STRING
    "Key text of the stored-value cipher (exactly 32 characters)")
set(KELVO_STORED_VALUE_IV "OL8dKLzdocJ2isAj" CACHE STRING
    "IV text of the stored-value cipher (exactly 16 characters)")
set(KELVO_PARAM_SCRAMBLE_MASK "0x5A" CACHE STRING
    "One-byte mask of the client's scrambled request parameters")
set(KELVO_REPORT_SCRAMBLE_MASK "0x3C" CACHE STRING
    "One-byte mask of the installer's scrambled reports")
set(KELVO_ACCOUNT_SIGN_KEY "IhKtJ0RlgLKOmxgJT" CACHE STRING
    "Sign key of the account requests (exactly 17 characters)")
set(KELVO_PARTNER_DOMAIN_QQ "graph.qq.com" CACHE STRING
    "Text that marks a Tencent QQ login page in the login pop-up")
set(KELVO_PARTNER_DOMAIN_WEIBO "api.weibo.com" CACHE STRING
    "Text that marks a Sina Weibo login page in the login pop-up")
set(KELVO_UPDATE_PUBLISHER "Kelvo Network Technology Co., Ltd." CACHE STRING
    "Signer name that a downloaded update installer must carry")
set(KELVO_PRODUCT_VERSION "1.0.0.1" CACHE STRING
    "Product version of Lantrel.exe (four numbers a.b.c.d): what the version check posts")

function(_kelvo_require_length var len)
  string(LENGTH "${${var}}" _n)
  if(NOT _n EQUAL ${len})
    message(FATAL_ERROR "${var} must be exactly ${len} characters (it has ${_n})")
  endif()
endfunction()
_kelvo_require_length(KELVO_STORED_VALUE_KEY 32)
_kelvo_require_length(KELVO_STORED_VALUE_IV 16)
_kelvo_require_length(KELVO_ACCOUNT_SIGN_KEY 17)

foreach(_mask KELVO_PARAM_SCRAMBLE_MASK KELVO_REPORT_SCRAMBLE_MASK)
  if(NOT "${${_mask}}" MATCHES "^(0[xX][0-9a-fA-F][0-9a-fA-F]?|[0-9]+)$")
    message(FATAL_ERROR "${_mask} must be a byte value such as 0x5A")
  endif()
  math(EXPR _v "${${_mask}}")
  if(_v LESS 0 OR _v GREATER 255)
    message(FATAL_ERROR "${_mask} must lie between 0 and 255")
  endif()
  math(EXPR ${_mask}_DEC "${${_mask}}")
endforeach()

if(NOT KELVO_PRODUCT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "KELVO_PRODUCT_VERSION must be four numbers such as 1.0.0.1")
endif()
string(REPLACE "." "," KELVO_PRODUCT_VERSION_COMMAS "${KELVO_PRODUCT_VERSION}")

if(NOT KELVO_SERVICE_BASE MATCHES "^http://[^/]+$")
  message(FATAL_ERROR "KELVO_SERVICE_BASE must look like http://host:port")
endif()
string(REGEX REPLACE "^http://" "" KELVO_SERVICE_HOSTPORT "${KELVO_SERVICE_BASE}")
if(KELVO_SERVICE_HOSTPORT MATCHES ":([0-9]+)$")
  set(KELVO_SERVICE_PORT "${CMAKE_MATCH_1}")
else()
  set(KELVO_SERVICE_PORT 80)
endif()
string(REGEX REPLACE ":[0-9]+$" "" KELVO_SERVICE_HOST "${KELVO_SERVICE_HOSTPORT}")

set(KELVO_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${KELVO_GENERATED_DIR}/BuildSettings.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/standin-settings.json.in ${CMAKE_BINARY_DIR}/standin-settings.json @ONLY)

add_library(build_settings INTERFACE)
target_include_directories(build_settings INTERFACE ${KELVO_GENERATED_DIR})
