/*
 * Chains URL encoding, a byte-wise XOR and Base64; Base64 has to come last because the XOR can
 * yield unprintable bytes, which it turns back into plain text.
 */
#include "tools/crypto/Scramble.h"

#include "tools/crypto/Base64.h"
#include "tools/text/UrlText.h"

#include "BuildSettings.h"

std::string ScrambleWithMask(const std::string& ansiText, unsigned char mask) {
    std::string bytes = UrlEncodeUtf8(ansiText);
    for (char& c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ mask);
    return Base64Encode(bytes.data(), static_cast<int>(bytes.size()));
}

std::string ScrambleParam(const std::string& ansiText) {
    return ScrambleWithMask(ansiText, BuildSettings::kParamScrambleMask);
}
