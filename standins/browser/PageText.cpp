#include "PageText.h"

#include <windows.h>

#include <vector>

namespace {

std::wstring Trim(const std::wstring& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == L' ' || s[a] == L'\t' || s[a] == L'\r' || s[a] == L'\n')) ++a;
    while (b > a && (s[b - 1] == L' ' || s[b - 1] == L'\t' || s[b - 1] == L'\r' || s[b - 1] == L'\n')) --b;
    return s.substr(a, b - a);
}

std::string LowerAscii(std::string s) {
    for (auto& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Resolves "." and ".." steps of an absolute path ("/a/b/../c" -> "/a/c").
std::wstring NormalizePath(const std::wstring& path) {
    std::vector<std::wstring> parts, segs;
    size_t i = path.empty() || path[0] != L'/' ? 0 : 1;
    for (;;) {
        size_t slash = path.find(L'/', i);
        parts.push_back(path.substr(i, slash == std::wstring::npos ? std::wstring::npos : slash - i));
        if (slash == std::wstring::npos) break;
        i = slash + 1;
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        bool last = k + 1 == parts.size();
        if (parts[k] == L"." || parts[k] == L"..") {
            if (parts[k] == L".." && !segs.empty()) segs.pop_back();
            if (last) segs.push_back(L"");
            continue;
        }
        segs.push_back(parts[k]);
    }
    std::wstring result;
    for (const auto& s : segs) result += L"/" + s;
    return result.empty() ? L"/" : result;
}

int Utf8SequenceValid(const std::string& s) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0) > 0;
}

std::wstring Decode(UINT codePage, const std::string& bytes) {
    if (bytes.empty()) return std::wstring();
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &out[0], n);
    return out;
}

UINT CodePageOfCharset(const std::string& charset) {
    if (charset == "utf-8" || charset == "utf8") return CP_UTF8;
    if (charset == "gbk" || charset == "gb2312" || charset == "gb18030" || charset == "x-gbk") return 936;
    if (charset == "big5") return 950;
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252" || charset == "us-ascii")
        return 1252;
    return 0;
}

std::string CharsetFromMeta(const std::string& bytes) {
    std::string head = LowerAscii(bytes.substr(0, 2048));
    size_t at = head.find("charset");
    while (at != std::string::npos) {
        size_t p = at + 7;
        while (p < head.size() && (head[p] == ' ' || head[p] == '"' || head[p] == '\'')) ++p;
        if (p < head.size() && head[p] == '=') {
            ++p;
            while (p < head.size() && (head[p] == ' ' || head[p] == '"' || head[p] == '\'')) ++p;
            size_t e = p;
            while (e < head.size() && (isalnum(static_cast<unsigned char>(head[e])) || head[e] == '-' || head[e] == '_'))
                ++e;
            if (e > p) return head.substr(p, e - p);
        }
        at = head.find("charset", at + 7);
    }
    return std::string();
}

}  // namespace

UrlPieces SplitUrl(const std::wstring& url) {
    UrlPieces p;
    std::wstring rest = url;
    size_t hashAt = rest.find(L'#');
    if (hashAt != std::wstring::npos) {
        p.hash = rest.substr(hashAt);
        rest.resize(hashAt);
    }
    size_t queryAt = rest.find(L'?');
    if (queryAt != std::wstring::npos) {
        p.search = rest.substr(queryAt);
        rest.resize(queryAt);
    }
    size_t colon = rest.find(L':');
    if (colon != std::wstring::npos && HasUrlScheme(rest)) {
        p.protocol = rest.substr(0, colon + 1);
        rest = rest.substr(colon + 1);
    }
    if (rest.compare(0, 2, L"//") == 0) {
        size_t slash = rest.find(L'/', 2);
        p.host = rest.substr(2, slash == std::wstring::npos ? std::wstring::npos : slash - 2);
        rest = slash == std::wstring::npos ? std::wstring() : rest.substr(slash);
        size_t at = p.host.rfind(L'@');
        std::wstring hostPort = at == std::wstring::npos ? p.host : p.host.substr(at + 1);
        p.host = hostPort;
        size_t portAt = hostPort.rfind(L':');
        if (portAt != std::wstring::npos) {
            p.hostname = hostPort.substr(0, portAt);
            p.port = hostPort.substr(portAt + 1);
        } else {
            p.hostname = hostPort;
        }
        if (rest.empty()) rest = L"/";
    }
    p.pathname = rest;
    return p;
}

bool HasUrlScheme(const std::wstring& text) {
    size_t colon = text.find(L':');
    if (colon == std::wstring::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i) {
        wchar_t c = text[i];
        bool alpha = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        bool other = (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
        if (!alpha && !(i > 0 && other)) return false;
    }
    return true;
}

std::wstring ResolveUrl(const std::wstring& base, const std::wstring& hrefIn) {
    std::wstring href = Trim(hrefIn);
    if (HasUrlScheme(href)) return href;
    UrlPieces b = SplitUrl(base);
    if (b.protocol.empty()) return href;  // no usable base: keep what the page gave
    std::wstring origin = b.protocol + (b.host.empty() && b.protocol != L"http:" && b.protocol != L"https:"
                                            ? L""
                                            : L"//" + b.host);
    if (href.compare(0, 2, L"//") == 0) return b.protocol + href;
    if (href.empty()) return b.protocol.empty() ? base : origin + b.pathname + b.search;
    if (href[0] == L'#') return origin + b.pathname + b.search + href;
    if (href[0] == L'?') return origin + b.pathname + href;
    std::wstring tail;
    size_t cut = href.find_first_of(L"?#");
    std::wstring path = href;
    if (cut != std::wstring::npos) {
        tail = href.substr(cut);
        path = href.substr(0, cut);
    }
    if (path.empty() || path[0] != L'/') {
        size_t lastSlash = b.pathname.rfind(L'/');
        std::wstring dir = lastSlash == std::wstring::npos ? L"/" : b.pathname.substr(0, lastSlash + 1);
        path = dir + path;
    }
    return origin + NormalizePath(path) + tail;
}

std::string FormUrlEncode(const std::wstring& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string utf8 = WideToUtf8(text), out;
    for (unsigned char c : utf8) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string CharsetFromContentType(const std::string& contentType) {
    std::string lower = LowerAscii(contentType);
    size_t at = lower.find("charset=");
    if (at == std::string::npos) return std::string();
    size_t p = at + 8;
    while (p < lower.size() && (lower[p] == '"' || lower[p] == '\'' || lower[p] == ' ')) ++p;
    size_t e = p;
    while (e < lower.size() && lower[e] != ';' && lower[e] != '"' && lower[e] != '\'' && lower[e] != ' ') ++e;
    return lower.substr(p, e - p);
}

std::wstring DecodePageBytes(const std::string& bytesIn, const std::string& contentType) {
    std::string bytes = bytesIn;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        return Decode(CP_UTF8, bytes.substr(3));
    UINT cp = CodePageOfCharset(CharsetFromContentType(contentType));
    if (!cp) cp = CodePageOfCharset(CharsetFromMeta(bytes));
    if (!cp) cp = Utf8SequenceValid(bytes) ? CP_UTF8 : CP_ACP;
    return Decode(cp, bytes);
}

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Utf8ToWide(const std::string& text) { return Decode(CP_UTF8, text); }
