#include "client/windows/update/UpdateLogic.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "client/core/JsonReply.h"
#include "tools/TextTools.h"
#include "tools/disk/DeviceNames.h"

TUpdateInfo g_updateInfo;

namespace {

bool EqualsNoCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The end of the address's path: where its query or fragment starts.
size_t PathEnd(const std::string& url) {
    const size_t end = url.find_first_of("?#");
    return end == std::string::npos ? url.size() : end;
}

}  // namespace

bool ParseVersionReply(const std::string& reply, TUpdateInfo& info) {
    info.NeedUpdate = false;
    Json::Value root;
    if (!ParseJsonText(reply, root) || !root.isObject()) return false;

    const Json::Value* need = JsonMember(root, "NeedUpdate");
    const Json::Value* version = JsonMember(root, "NewVersion");
    const Json::Value* log = JsonMember(root, "UpdateLog");
    const Json::Value* url = JsonMember(root, "NewVersionDownloadUrl");
    // A member of another kind makes the whole reply unusable, as a reply that does not parse.
    if ((need && !need->isBool()) || (version && !version->isString()) || (log && !log->isString()) ||
        (url && !url->isString()))
        return false;

    info.NeedUpdate = need && need->asBool();
    info.NewVersion = version ? version->asString() : std::string();
    info.UpdateLog = log ? Utf8ToAnsi(log->asString()) : std::string();
    info.NewVersionDownloadUrl = url ? Utf8ToAnsi(url->asString()) : std::string();
    return true;
}

std::string InstallerFileNameFromUrl(const std::string& url) {
    const std::string path = url.substr(0, PathEnd(url));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    const std::string name = path.substr(slash + 1);

    if (name.size() <= 4 || !EqualsNoCase(name.substr(name.size() - 4), ".exe")) return std::string();
    if (name.find("..") != std::string::npos) return std::string();
    for (unsigned char ch : name)
        if (ch < 0x20 || std::strchr("\\/:*?\"<>|", ch)) return std::string();
    const char last = name.back();
    if (last == '.' || last == ' ' || name.front() == ' ') return std::string();
    if (IsReservedDeviceName(name)) return std::string();
    return name;
}

std::string EncodeInstallerUrl(const std::string& url) {
    const size_t pathEnd = PathEnd(url);
    const size_t slash = url.rfind('/', pathEnd == 0 ? 0 : pathEnd - 1);
    if (slash == std::string::npos) return url;
    const std::string segment = url.substr(slash + 1, pathEnd - slash - 1);
    return url.substr(0, slash + 1) + UrlEncodeUtf8(segment) + url.substr(pathEnd);
}

bool IsCompleteInstallerDownload(long status, int64_t expectedLength, int64_t receivedLength) {
    if (status != 200) return false;
    return expectedLength < 0 || expectedLength == receivedLength;
}

int DownloadProgressPercent(int64_t total, int64_t received) {
    if (total <= 0 || received <= 0) return 0;
    if (received >= total) return 100;
    return static_cast<int>(received * 100 / total);
}

std::wstring BuildInstallerParameters(const std::wstring& programFolder, bool autoRun) {
    return FormatWString(L"/S /Dir=\"%s\" /AutoRun=%d", programFolder.c_str(), autoRun ? 1 : 0);
}
