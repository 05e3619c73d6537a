// Helpers of the HTTP client tests: the stand-in's download pattern and its black hole (its log
// and faults are in the test-support library, ServiceLog.h).
#pragma once

#include <string>

namespace HttpTest {

// The body of the stand-in's download routes: byte i is i % 251.
std::string Pattern(size_t size);

// A loopback port of the stand-in whose connections never complete (0 when unavailable).
int BlackholePort();

// Milliseconds since an arbitrary start, for measuring waits.
unsigned long long NowMs();

}  // namespace HttpTest
