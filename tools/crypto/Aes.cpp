#include "tools/crypto/Aes.h"

#include <cstring>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>
#include <cryptopp/secblock.h>

#include "BuildSettings.h"

namespace {

// Fills a buffer of the given size with '0' characters and copies the text over its start,
// cut to the buffer; SecByteBlock wipes the bytes when the operation ends.
CryptoPP::SecByteBlock PrepareKeyBytes(const std::string& text, std::size_t size) {
    CryptoPP::SecByteBlock bytes(size);
    std::memset(bytes.data(), '0', size);
    std::memcpy(bytes.data(), text.data(), text.size() < size ? text.size() : size);
    return bytes;
}

}  // namespace

std::string AesEncryptToHex(const std::string& keyText, const std::string& ivText, const char* plainText) {
    const CryptoPP::SecByteBlock key = PrepareKeyBytes(keyText, CryptoPP::AES::MAX_KEYLENGTH);
    const CryptoPP::SecByteBlock iv = PrepareKeyBytes(ivText, CryptoPP::AES::BLOCKSIZE);
    const std::string plain = plainText ? plainText : "";

    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cipher(key, key.size(), iv);
    std::string hex;
    CryptoPP::StringSource source(
        plain, true,
        new CryptoPP::StreamTransformationFilter(cipher, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true),
                                                 CryptoPP::StreamTransformationFilter::PKCS_PADDING));
    return hex;
}

std::string AesDecryptFromHex(const char* hexText, const std::string& keyText, const std::string& ivText) {
    const CryptoPP::SecByteBlock key = PrepareKeyBytes(keyText, CryptoPP::AES::MAX_KEYLENGTH);
    const CryptoPP::SecByteBlock iv = PrepareKeyBytes(ivText, CryptoPP::AES::BLOCKSIZE);
    const std::string hex = hexText ? hexText : "";

    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cipher(key, key.size(), iv);
    std::string plain;
    // The hex decoder skips characters that are not hex digits; a wrong block count or padding
    // throws CryptoPP::InvalidCiphertext before anything is returned.
    CryptoPP::StringSource source(
        hex, true,
        new CryptoPP::HexDecoder(new CryptoPP::StreamTransformationFilter(
            cipher, new CryptoPP::StringSink(plain), CryptoPP::StreamTransformationFilter::PKCS_PADDING)));
    return plain;
}

std::string EncryptStoredValue(const std::string& plainText) {
    return AesEncryptToHex(BuildSettings::kStoredValueKey, BuildSettings::kStoredValueIv, plainText.c_str());
}

std::string DecryptStoredValue(const std::string& hexText) {
    return AesDecryptFromHex(hexText.c_str(), BuildSettings::kStoredValueKey, BuildSettings::kStoredValueIv);
}
