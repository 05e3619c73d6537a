// The cross-built third-party libraries: linked statically, configured as the product expects.
#include <curl/curl.h>
#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>
#include <json/json.h>
#include <tinyxml2.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

TEST(Dependencies, CurlUsesSchannelAndSpeaksOnlyHttp) {
    // Describes the curl library that was really linked, so a build with other options fails here.
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->ssl_version, nullptr);
    EXPECT_NE(std::strstr(info->ssl_version, "Schannel"), nullptr) << info->ssl_version;
    std::string protocols;
    // The protocol list ends with a null pointer. Comparing the joined text also catches an extra
    // protocol, which a search for "http" would miss.
    for (const char* const* p = info->protocols; *p; ++p) protocols += std::string(*p) + " ";
    EXPECT_EQ(protocols, "http https ");
    // Without zlib, curl cannot unpack gzip or deflate replies itself.
    EXPECT_EQ(info->features & CURL_VERSION_LIBZ, 0);
}

TEST(Dependencies, CryptoppAes256CbcKnownAnswer) {
    // Key and IV of "0" characters, as openssl enc -aes-256-cbc gives for "hello".
    const std::string key(32, '0'), iv(16, '0');
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption enc(
        reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size(),
        reinterpret_cast<const CryptoPP::byte*>(iv.data()));
    std::string hex;
    // Each filter owns the one attached to it, so the StringSource frees the whole chain; only enc
    // and hex belong to the test. The argument true pumps all input at once, and the five bytes
    // are padded with eleven to one 16-byte block, giving 32 hex digits.
    CryptoPP::StringSource("hello", true,
        new CryptoPP::StreamTransformationFilter(enc, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex))));
    EXPECT_EQ(hex, "66C072440F07C29B06CC47D36852BC75");
}

TEST(Dependencies, JsoncppAndTinyxml2Parse) {
    Json::Value root;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(R"({"uid":"42","news":[{"title":"t"}]})", root));
    EXPECT_EQ(root["uid"].asString(), "42");
    EXPECT_EQ(root["news"][0]["title"].asString(), "t");

    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<map><entry name=\"a\" type=\"int\">1</entry></map>"), tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(doc.FirstChildElement("map")->FirstChildElement("entry")->Attribute("name"), "a");
}
