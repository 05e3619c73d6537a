// URL text: percent-encoding byte by byte, decoding, and reading one query value. UrlEncode keeps
// the 62 ASCII letters and digits and writes every other byte as "%XX" (upper-case hex).
// UrlDecode turns "%XX" (either case) into its byte and "+" into a space; a "%" without two hex
// digits behind it is copied as it is, and nothing is read past the end.
#pragma once

#include <string>

#include "core/UIString.h"

std::string UrlEncode(const std::string& bytes);
std::string UrlDecode(const std::string& text);
std::string UrlEncodeUtf8(const std::string& ansiText);  // UrlEncode(AnsiToUtf8(text))
std::string UrlDecodeToAnsi(const std::string& text);    // Utf8ToAnsi(UrlDecode(text))
// Unchanged when the text holds no "%"; else the decoded bytes read as UTF-8.
CDuiString UrlDecodeW(const CDuiString& text);
// The URL-decoded value behind the first occurrence of key anywhere in the url (the one character
// after the key, normally "=", is skipped) up to the next "&" or the end; "" when key is missing.
CDuiString GetUrlQueryValue(const CDuiString& url, const CDuiString& key);
