#include "ServiceLog.h"

#include <windows.h>
#include <winhttp.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "TestEnvironment.h"

namespace InstallerTest {

namespace {

// Lets unique_ptr close WinHTTP handles on each return path. In StandInRequest they go in reverse
// order of creation: request, connection, session.
struct InternetCloser {
    void operator()(void* handle) const {
        if (handle)
            WinHttpCloseHandle(handle);
    }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

std::wstring Wide(const std::string& utf8) {
    // UTF-8 text never needs more UTF-16 units than it has bytes, so this size plus one for the
    // terminator is enough. A failed conversion gives an empty string.
    std::wstring out(utf8.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], static_cast<int>(out.size()));
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string StandInRequest(const std::string& method, const std::string& path, const std::string& body) {
    const std::wstring base = Wide(TestEnv::ServiceBase());
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof(parts);
    wchar_t host[256] = {};
    // With a buffer supplied, WinHttpCrackUrl copies the host with a terminator, as WinHttpConnect
    // needs it. Only host and port are taken from the base address; its path is not used.
    parts.lpszHostName = host;
    parts.dwHostNameLength = 256;
    if (!WinHttpCrackUrl(base.c_str(), 0, 0, &parts))
        return "";
    // No proxy is used, so the proxy settings of the computer cannot redirect the tests' requests.
    InternetHandle session(WinHttpOpen(L"installer-test", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        return "";
    InternetHandle connection(WinHttpConnect(session.get(), host, parts.nPort, 0));
    if (!connection)
        return "";
    // Without the secure flag this is a plain HTTP request, whatever scheme the base address
    // names.
    InternetHandle request(WinHttpOpenRequest(connection.get(), Wide(method).c_str(), Wide(path).c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    if (!request)
        return "";
    // The body goes out with the headers in one call, so its length is passed both as the optional
    // data and as the total. The status code is not examined: the text of an error reply is
    // returned like any other.
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data()),
                            static_cast<DWORD>(body.size()), static_cast<DWORD>(body.size()), 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        return "";
    std::string reply;
    // The reply arrives in pieces of unknown size, and zero available bytes mark its end. A read
    // error also ends the loop, and the part received so far is returned.
    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request.get(), &available) || available == 0)
            break;
        std::vector<char> chunk(available);
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), chunk.data(), available, &read) || read == 0)
            break;
        reply.append(chunk.data(), read);
    }
    return reply;
}

// A failed request gives "", which atol turns into 0.
long LastLogSeq() { return std::atol(StandInRequest("GET", "/__log/seq").c_str()); }

Json::Value LoggedSince(long seq, const std::string& path) {
    const std::string text = StandInRequest("GET", "/__log?since=" + std::to_string(seq) + "&path=" + path);
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // An empty or malformed reply fails to parse and becomes an empty array, so callers can ask
    // for its size without a check of their own.
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        return Json::Value(Json::arrayValue);
    return value;
}

// The reply is discarded, so a fault that could not be set shows only in how the test goes on.
void SetFault(const std::string& faultJson) { StandInRequest("POST", "/__fault", faultJson); }

void ClearFaults(const std::string& path) { StandInRequest("POST", "/__fault/clear?path=" + path); }

std::string DecodeReportValue(const std::string& base64Value, unsigned char mask) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (char c : base64Value) {
        if (c == '=')
            break;
        const std::size_t index = alphabet.find(c);
        if (index == std::string::npos)
            return "<not base64>";
        // Each character adds six bits, and a byte is taken once eight are waiting. The bits left
        // over at the end are dropped.
        bits = (bits << 6) | static_cast<unsigned>(index);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    // The mask covers the percent-encoded text, so it has to come off before "%" can be
    // recognised.
    for (char& c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ mask);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && HexValue(bytes[i + 1]) >= 0 && HexValue(bytes[i + 2]) >= 0) {
            text += static_cast<char>(HexValue(bytes[i + 1]) * 16 + HexValue(bytes[i + 2]));
            i += 2;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

std::string RawFormField(const std::string& body, const std::string& name) {
    const std::string key = "&" + name + "=";
    const std::size_t found = ("&" + body).find(key);
    if (found == std::string::npos)
        return "<missing>";
    const std::string padded = "&" + body;
    // The position was found in the body with "&" in front, so it is valid only in padded. For
    // "&a=1&b=2" and "b", the key is found at 5, the value starts at 8, and the result is "2".
    const std::size_t start = found + key.size();
    const std::size_t end = padded.find('&', start);
    return padded.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // At least one character is allocated so that &out[0] can be passed on even when the
    // conversion fails; the result is then empty.
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

}  // namespace InstallerTest
