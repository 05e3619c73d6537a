// Text rules of the browser stand-in that need no window: resolving a link against the page's
// address, the pieces of an address for window.location, form encoding, and turning the bytes
// of a reply into UTF-16 by its declared or sniffed character set. Addresses are handled as
// text, as a browser's address bar shows them; nothing here checks that a host exists.
#pragma once

#include <string>

struct UrlPieces {
    std::wstring protocol;  // "http:"
    std::wstring host;      // "example.com:8080"
    std::wstring hostname;  // "example.com"
    std::wstring port;      // "8080" or empty
    std::wstring pathname;  // "/a/b" ("/" when the address has no path)
    std::wstring search;    // "?x=1" or empty
    std::wstring hash;      // "#top" or empty
};

UrlPieces SplitUrl(const std::wstring& url);

// True when text starts with a scheme ("http:", "about:", "javascript:" ...).
bool HasUrlScheme(const std::wstring& text);

// The address that a link href (or a location assignment) on a page at base leads to. Blanks
// around href are dropped; ".." and "." path steps are resolved; absolute hrefs stay as given.
std::wstring ResolveUrl(const std::wstring& base, const std::wstring& href);

// application/x-www-form-urlencoded form of text, UTF-8 based ("a b" -> "a+b").
std::string FormUrlEncode(const std::wstring& text);

// The charset parameter of a Content-Type value, lower case; empty when none.
std::string CharsetFromContentType(const std::string& contentType);

// Decodes a page: the charset of the reply header first, then a <meta> declaration in the first
// bytes, then UTF-8 when the bytes are valid UTF-8, else the system code page.
std::wstring DecodePageBytes(const std::string& bytes, const std::string& contentType);

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);
