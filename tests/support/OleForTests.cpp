/*
 * Remembers whether OleInitialize succeeded, S_FALSE included, so that OleUninitialize balances
 * only a successful call.
 */
#include "OleForTests.h"

#include <ole2.h>

namespace TestSupport {

bool OleForTests::s_ready = false;

void OleForTests::SetUp() { s_ready = SUCCEEDED(::OleInitialize(nullptr)); }

void OleForTests::TearDown() {
    if (s_ready) ::OleUninitialize();
    s_ready = false;
}

}  // namespace TestSupport
