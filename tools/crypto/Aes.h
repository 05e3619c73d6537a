// AES-256-CBC with PKCS #7 padding, written as upper-case hex text (library kelvo_tools_aes,
// Crypto++). The key text fills a 32-byte key and the IV text a 16-byte IV: longer texts are
// cut, shorter ones padded with '0' characters; the key bytes are wiped after each call.
#pragma once

#include <string>

// The plain text is read up to its first NUL (null counts as empty); the result is a multiple of
// 32 hex digits.
std::string AesEncryptToHex(const std::string& keyText, const std::string& ivText, const char* plainText);
// Skips non-hex characters of the hex text, decrypts and removes the padding. A cipher text that
// is not whole 16-byte blocks or carries invalid padding throws Crypto++'s exception (derived
// from std::exception); no partial result is returned.
std::string AesDecryptFromHex(const char* hexText, const std::string& keyText, const std::string& ivText);

// The configuration store's cipher: AES with BuildSettings::kStoredValueKey / kStoredValueIv.
// DecryptStoredValue throws like AesDecryptFromHex on a malformed stored value.
std::string EncryptStoredValue(const std::string& plainText);
std::string DecryptStoredValue(const std::string& hexText);
