// Test helpers of the installer plug-in's reports: decoding a scrambled report value, reading a
// raw form field, and UTF-8 for comparing texts. The stand-in's log and faults are in the
// test-support library (ServiceLog.h).
#pragma once

#include <string>

namespace InstallerTest {

// The report text inside a scrambled report value (Base64, mask, URL encoding, UTF-8), as UTF-8.
std::string DecodeReportValue(const std::string& base64Value, unsigned char mask);

// The value of a form field in a raw body "&a=1&b=2" (no decoding).
std::string RawFormField(const std::string& body, const std::string& name);

// UTF-8 <-> system code page for comparing texts.
std::string Utf8(const std::wstring& text);

}  // namespace InstallerTest
