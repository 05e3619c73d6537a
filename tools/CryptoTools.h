// Byte-level transforms of the tools library: MD5 (RFC 1321), Base64 (RFC 4648, "=" padding),
// the request-parameter scrambler, and AES-256-CBC with PKCS #7 padding written as hex text.
// MD5, Base64 and the scrambler live in kelvo_tools; the AES functions in kelvo_tools_aes
// (Crypto++), which a program must link to call them. Everything is stateless and thread-safe;
// only the AES decryption throws.
#pragma once

#include "tools/crypto/Aes.h"
#include "tools/crypto/Base64.h"
#include "tools/crypto/Md5.h"
#include "tools/crypto/Scramble.h"
