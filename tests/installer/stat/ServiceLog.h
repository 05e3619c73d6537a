// Test helpers that talk to the service stand-in directly over WinHTTP (independently of the
// plug-in's own HTTP classes): its request log, fault switches, and report decoding.
#pragma once

#include <string>

#include <json/json.h>

namespace InstallerTest {

// Body of a GET or POST to the stand-in; "" when it cannot be reached.
std::string StandInRequest(const std::string& method, const std::string& path, const std::string& body = "");

// The sequence number of the last logged request (read before a test, then use LoggedSince).
long LastLogSeq();
// Logged requests to path after seq, oldest first.
Json::Value LoggedSince(long seq, const std::string& path);

// Switches a fault on for a path ({"path": ..., "mode": ...}); cleared with ClearFaults.
void SetFault(const std::string& faultJson);
void ClearFaults(const std::string& path);

// The report text inside a scrambled report value (Base64, mask, URL encoding, UTF-8), as UTF-8.
std::string DecodeReportValue(const std::string& base64Value, unsigned char mask);

// The value of a form field in a raw body "&a=1&b=2" (no decoding).
std::string RawFormField(const std::string& body, const std::string& name);

// UTF-8 <-> system code page for comparing texts.
std::string Utf8(const std::wstring& text);

}  // namespace InstallerTest
