/*
 * Collects the machine facts by asking Windows directly: Winsock for the local address, the IP
 * helper functions for a MAC address, the version calls for the system's name and the registry for
 * internet-café software. The TMachineInfo constructor runs all four, so creating an object is
 * what does the work. The MAC address is sought in three tries, each used only when the one before
 * gave an empty text. Version naming, MAC formatting and the key search take their input as
 * arguments, apart from the machine being examined.
 */
#include "installer/stat/MachineInfo.h"

#include <winsock2.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/ScopedHandle.h"

namespace Nurv {

namespace {

const std::size_t kMacBufferSize = 20;  // 19 characters and the terminator
// Has to equal the array size in GetLocalIp's parameter, since a reference to an array of 30 does
// not bind to one of another size.
const std::size_t kIpBufferSize = 30;

// The one Chinese key name, in the GBK code page whatever the system's code page is, as the
// vendor's product stores it.
std::string GbkBytes(const wchar_t* text) {
    // The first call only measures. With length -1 the count includes the terminator, so the
    // vector holds a complete C string and the returned text ends before its null.
    const int needed = WideCharToMultiByte(936, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(needed));
    WideCharToMultiByte(936, 0, text, -1, buffer.data(), needed, nullptr, nullptr);
    return std::string(buffer.data());
}

// These are narrow texts because the keys are opened with the ANSI call. The Chinese name is
// converted at run time, so its bytes do not depend on the character set the compiler uses for
// literals.
std::vector<std::string> MakeInternetCafeKeys() {
    return {
        "SOFTWARE\\Hintsoft\\PubwinClient",
        "SOFTWARE\\Hintsoft\\pubwin",
        "SOFTWARE\\Sicent\\wx2004Clt",
        "SOFTWARE\\MpSoft\\smenu",
        "SOFTWARE\\Microsoft\\jingzu",
        "SOFTWARE\\iCafe8",
        "SOFTWARE\\Goyoo\\i8desk",
        "SOFTWARE\\Hintsoft1\\XunShanPro",
        "SOFTWARE\\SyncExpertNetBar",
        "SOFTWARE\\EYOOCLIENTSTATUS",
        "SOFTWARE\\Richtech",
        "SOFTWARE\\" + GbkBytes(L"杭州顺网信息技术有限公司\\网维大师蝌蚪娱乐平台"),
        "SOFTWARE\\iCafe8",
        "SOFTWARE\\Sicent\\wx2004Clt",
        "SOFTWARE\\Sicent\\WxAdv",
        "SOFTWARE\\Grabsun\\Netsense",
    };
}

// Reads exactly six bytes, so callers check the address length first. The text takes 17
// characters, for example 00:1A:2B:3C:4D:5E, and fits the buffer with its terminator.
std::string FormatSixBytes(const unsigned char* bytes) {
    char text[kMacBufferSize] = {};
    std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return text;
}

// Try 1: the first adapter in the address list with a six-byte physical address.
std::string MacFromAdapterAddresses() {
    ULONG size = sizeof(IP_ADAPTER_ADDRESSES);
    std::vector<unsigned char> buffer(size);
    ULONG result = GetAdaptersAddresses(AF_UNSPEC, 0, nullptr,
                                        reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    // One structure is rarely enough room for the whole list. The failed call has put the needed
    // size into size, so the second try uses a buffer of that length; if the list has grown
    // meanwhile, the check below ends this try.
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.assign(size, 0);
        result = GetAdaptersAddresses(AF_UNSPEC, 0, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return std::string();
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        // Passes over adapters without a hardware address, such as loopback, and those whose
        // address has another length.
        if (adapter->PhysicalAddressLength == 6)
            return FormatSixBytes(adapter->PhysicalAddress);
    }
    return std::string();
}

// Adapter information list, or empty when the query fails.
bool QueryAdaptersInfo(std::vector<unsigned char>& buffer) {
    // Starts with room for one adapter and repeats with the reported size when there are more. The
    // entries are linked by pointers into buffer, so the caller must leave it unchanged while
    // walking the list.
    ULONG size = sizeof(IP_ADAPTER_INFO);
    buffer.assign(size, 0);
    ULONG result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.assign(size, 0);
        result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    }
    return result == NO_ERROR;
}

// Try 2: the first Ethernet adapter with a six-byte address.
std::string MacFromEthernetAdapter() {
    std::vector<unsigned char> buffer;
    if (!QueryAdaptersInfo(buffer))
        return std::string();
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); adapter; adapter = adapter->Next) {
        if (adapter->Type == MIB_IF_TYPE_ETHERNET && adapter->AddressLength == 6)
            return FormatSixBytes(adapter->Address);
    }
    return std::string();
}

// Try 3: the first adapter of any type, with all bytes of its address (cut to what the MAC text
// holds).
std::string MacFromFirstAdapter() {
    ULONG size = 0;
    // Asking without a buffer is expected to fail with an overflow and give the size; any other
    // result, such as no adapters at all, ends the try.
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0)
        return std::string();
    std::vector<unsigned char> buffer(size);
    if (GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size) != NO_ERROR)
        return std::string();
    const auto* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data());
    // The length is limited to the address array before any byte is read. An adapter reporting 8
    // bytes still gives a text of six pairs, as FormatMacAddress stops there.
    std::size_t length = adapter->AddressLength;
    if (length > sizeof(adapter->Address))
        length = sizeof(adapter->Address);
    return FormatMacAddress(adapter->Address, length);
}

}  // namespace

std::string FormatMacAddress(const unsigned char* bytes, std::size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    if (!bytes)
        return text;
    for (std::size_t i = 0; i < length; ++i) {
        // The first pair needs two characters and each later one three, with its colon. Six pairs
        // make 17, and a seventh would need 20 where 19 are allowed, so the loop ends there.
        const std::size_t needed = text.empty() ? 2 : 3;
        if (text.size() + needed > kMacBufferSize - 1)
            break;
        if (!text.empty())
            text += ':';
        // The high half of the byte comes first: 0x3C gives '3' and then 'C'.
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

std::string OsNameForVersion(DWORD major, DWORD minor, DWORD platformId, BYTE productType,
                             WORD processorArchitecture, int serverR2Metric) {
    // From 6.0 on, a client and a server release share each version number in this table, so the
    // product type decides. A domain controller is not a workstation and counts as a server.
    const bool workstation = productType == VER_NT_WORKSTATION;
    if (major == 4 && minor == 0) {
        // Windows 95 and NT 4.0 both report 4.0 and differ by platform; any other platform falls
        // through to the unknown text at the end.
        if (platformId == VER_PLATFORM_WIN32_NT)
            return "Microsoft Windows NT 4.0";
        if (platformId == VER_PLATFORM_WIN32_WINDOWS)
            return "Microsoft Windows 95";
    }
    if (major == 4 && minor == 10)
        return "Microsoft Windows 98";
    if (major == 4 && minor == 90)
        return "Microsoft Windows Me";
    if (major == 5 && minor == 0)
        return "Microsoft Windows 2000";
    if (major == 5 && minor == 1)
        return "Microsoft Windows XP";
    if (major == 5 && minor == 2) {
        if (workstation && processorArchitecture == PROCESSOR_ARCHITECTURE_AMD64)
            return "Microsoft Windows XP Professional x64 Edition";
        // Server 2003 and its R2 release both report 5.2, so only the system metric tells them
        // apart.
        return serverR2Metric == 0 ? "Microsoft Windows Server 2003" : "Microsoft Windows Server 2003 R2";
    }
    if (major == 6 && minor == 0)
        return workstation ? "Microsoft Windows Vista" : "Microsoft Windows Server 2008";
    if (major == 6 && minor == 1)
        return workstation ? "Microsoft Windows 7" : "Microsoft Windows Server 2008 R2";
    if (major == 6 && minor == 2)
        return workstation ? "Microsoft Windows 8" : "Microsoft Windows Server 2012";
    if (major == 6 && minor == 3)
        return workstation ? "Microsoft Windows 8.1" : "Microsoft Windows Server 2012 R2";
    if (major == 10 && minor == 0)
        return workstation ? "Microsoft Windows 10" : "Microsoft Windows Server 2016 Technical Preview";
    return "unknown OperatingSystem.";
}

const std::string* InternetCafeKeys(std::size_t& count) {
    // Built on the first call and kept, so the pointer handed out stays valid for later callers.
    static const std::vector<std::string> keys = MakeInternetCafeKeys();
    count = keys.size();
    return keys.data();
}

unsigned char IsInternetCafeKeyUnder(HKEY root) {
    std::size_t count = 0;
    const std::string* keys = InternetCafeKeys(count);
    for (std::size_t i = 0; i < count; ++i) {
        CScopedRegKey key;
        // The first key that opens settles the answer. It is opened for querying values, but none
        // is read: its existence is enough.
        if (RegOpenKeyExA(root, keys[i].c_str(), 0, KEY_QUERY_VALUE, key.Receive()) == ERROR_SUCCESS)
            return 1;
    }
    return 0;
}

TMachineInfo::TMachineInfo() {
    // The buffer is local and its text is copied only on success, so after a failure IP stays
    // empty.
    char ip[kIpBufferSize] = {};
    if (GetLocalIp(ip))
        IP = ip;
    MAC = GetMacAddress();
    OS = GetOsName();
    isInternetBar = 0;
    IsInternetCafe();
}

bool TMachineInfo::GetLocalIp(char (&buffer)[30]) {
    WSADATA data;
    // Winsock has to be started before the host name calls below, which fail without it.
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    char hostName[256] = {};
    if (gethostname(hostName, sizeof(hostName)) != 0)
        return false;
    const hostent* host = gethostbyname(hostName);
    // Only an IPv4 entry is accepted, because the copy below takes the four bytes of an in_addr.
    // Where the host has several addresses, the first one is used.
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list || !host->h_addr_list[0])
        return false;
    in_addr address;
    std::memcpy(&address, host->h_addr_list[0], sizeof(address));
    const char* dotted = inet_ntoa(address);
    if (!dotted)
        return false;
    std::snprintf(buffer, sizeof(buffer), "%s", dotted);
    return true;
}

std::string TMachineInfo::GetMacAddress() {
    std::string mac = MacFromAdapterAddresses();
    if (mac.empty())
        mac = MacFromEthernetAdapter();
    if (mac.empty())
        mac = MacFromFirstAdapter();
    return mac;
}

std::string TMachineInfo::GetOsName() {
    OSVERSIONINFOEXW version;
    std::memset(&version, 0, sizeof(version));
    // The size tells GetVersionExW that the extended structure was passed; without it the product
    // type that separates workstation from server would not be filled.
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)))
        return "unknown OperatingSystem.";
#pragma GCC diagnostic pop
    SYSTEM_INFO system;
    std::memset(&system, 0, sizeof(system));
    GetSystemInfo(&system);
    return OsNameForVersion(version.dwMajorVersion, version.dwMinorVersion, version.dwPlatformId,
                            version.wProductType, system.wProcessorArchitecture, GetSystemMetrics(SM_SERVERR2));
}

unsigned char TMachineInfo::IsInternetCafe() {
    isInternetBar = IsInternetCafeKeyUnder(HKEY_LOCAL_MACHINE);
    return isInternetBar;
}

}  // namespace Nurv
