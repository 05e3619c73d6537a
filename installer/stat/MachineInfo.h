// Facts about the computer that the install and uninstall reports carry: local IPv4 address,
// one adapter's MAC address, the Windows version's name and whether an internet-café management
// product is installed. Each fact fails quietly into "" or 0; nothing is cached between reports.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace Nurv {

struct TMachineInfo {
    // Fills IP, MAC, OS and isInternetBar in this order.
    TMachineInfo();

    std::string IP;
    std::string MAC;
    std::string OS;
    unsigned char isInternetBar = 0;

    // The local address in dotted form into a buffer of 30 bytes; false (buffer untouched) when
    // the host name or its address cannot be had.
    static bool GetLocalIp(char (&buffer)[30]);
    static std::string GetMacAddress();
    static std::string GetOsName();
    unsigned char IsInternetCafe();
};

// The MAC text of an adapter address: upper-case hex byte pairs joined by ":". The text is kept
// to the 19 characters the report's MAC buffer holds, so only whole bytes that fit are written
// (six at most); a longer address is cut, never written past the buffer.
std::string FormatMacAddress(const unsigned char* bytes, std::size_t length);

// The name of a Windows version, "unknown OperatingSystem." for combinations not in the table.
// productType 1 is a workstation, anything else a server; processorArchitecture 9 is AMD64.
std::string OsNameForVersion(DWORD major, DWORD minor, DWORD platformId, BYTE productType,
                             WORD processorArchitecture, int serverR2Metric);

// The registry keys (under HKEY_LOCAL_MACHINE) of internet-café management products, in the
// order they are tried, as the ANSI bytes passed to RegOpenKeyExA (one of them in GBK).
const std::string* InternetCafeKeys(std::size_t& count);

// 1 when one of those keys opens under root, else 0. Install uses HKEY_LOCAL_MACHINE.
unsigned char IsInternetCafeKeyUnder(HKEY root);

}  // namespace Nurv
