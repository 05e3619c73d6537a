// Helpers of the HTTP client tests: the stand-in's control paths and its download pattern.
#pragma once

#include <string>

namespace HttpTest {

// The body of the stand-in's download routes: byte i is i % 251.
std::string Pattern(size_t size);

// Switches a fault on for one path (a JSON object as text, e.g. {"path":..., "mode":...}).
bool SetFault(const std::string& faultJson);

// How many requests the stand-in has logged for exactly this path (-1 when unreadable).
int LoggedRequestCount(const std::string& path);

// The last logged request of the path as JSON text (empty when none).
std::string LastLoggedRequest(const std::string& path);

// A loopback port of the stand-in whose connections never complete (0 when unavailable).
int BlackholePort();

// Milliseconds since an arbitrary start, for measuring waits.
unsigned long long NowMs();

}  // namespace HttpTest
