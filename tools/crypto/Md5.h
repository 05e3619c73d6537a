// MD5 as published in RFC 1321, over one buffer. Stateless, any thread.
#pragma once

#include <cstddef>
#include <string>

void Md5Digest(const void* data, std::size_t length, unsigned char digest[16]);
// 32 lower-case hex digits of the MD5 digest, first byte first.
std::string Md5HexOfBuffer(const void* data, std::size_t length);
std::string Md5Hex(const std::string& bytes);
