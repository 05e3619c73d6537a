// Base64 of RFC 4648 with "=" padding and no line breaks.
#pragma once

#include <string>

// The 64 characters of the standard alphabet (plus a terminating NUL); constant data.
extern const char g_base64Alphabet[65];

// An empty input (or a null pointer, or a negative length) gives "".
std::string Base64Encode(const void* data, int length);
