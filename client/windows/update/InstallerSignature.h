// The check a downloaded installer passes before it is started: its Authenticode signature
// verifies (no UI, no revocation look-up) and its signer is the product's publisher. The file is
// checked through an open handle, so the caller can hold it open without write or delete sharing
// and start exactly the file that was checked.
#pragma once

#include <windows.h>

#include <string>

enum class InstallerSignature {
    Trusted,         // signed, the signature verifies, the signer is the publisher
    NoPublisher,     // no publisher is configured: nothing is trusted
    Unsigned,
    Invalid,         // a signature that does not verify (changed file, untrusted or broken chain)
    OtherPublisher,  // a valid signature of somebody else
};

// Checks the installer open as `file` at `path` against the signer name `publisher` (the simple
// display name of the signing certificate, compared exactly).
InstallerSignature CheckInstallerSignature(HANDLE file, const std::wstring& path, const std::wstring& publisher);
