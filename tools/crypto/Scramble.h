// The scrambling of request parameters that the service reverses: Base64 of the URL-encoded
// UTF-8 text with every byte XOR-combined with a one-byte mask. The result is not URL-encoded
// again: "+", "/" and "=" stand in it as they are, as the service reads it.
#pragma once

#include <string>

std::string ScrambleWithMask(const std::string& ansiText, unsigned char mask);
// ScrambleWithMask with the client's request-parameter mask (BuildSettings::kParamScrambleMask).
std::string ScrambleParam(const std::string& ansiText);
