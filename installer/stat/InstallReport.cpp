/*
 * Turns the installation record and freshly gathered machine facts into one text of name=value
 * pairs, encodes it and posts it as a form field. ReportInstall and ReportUninstall set the order:
 * read the record, collect the machine facts by constructing TMachineInfo, format, encode, send.
 * Both go through SendReport and differ in path, field name, text and whether the record survives.
 */
#include "installer/stat/InstallReport.h"

#include <cstdio>
#include <memory>

#include "BuildSettings.h"
#include "installer/stat/HttpRequestByWinHttp.h"
#include "installer/stat/NurvMemOperation.h"
#include "tools/CryptoTools.h"
#include "tools/TextTools.h"

namespace Nurv {

namespace {

// The product name as the service expects it: the GBK bytes, whatever the system code page.
std::string ProductNameText() {
    const wchar_t name[] = L"Kelvo游戏盒子";
    char buffer[64] = {};
    // The length -1 makes the conversion include the terminator: five letters, four two-byte
    // characters and the null take 14 of the 64 bytes. A result of 0 is a failure, for instance
    // where code page 936 is not installed, and the plain ASCII name is used instead.
    const int length = WideCharToMultiByte(936, 0, name, -1, buffer, sizeof(buffer), nullptr, nullptr);
    return length > 0 ? std::string(buffer) : std::string("Kelvo");
}

}  // namespace

std::string EncodeReportParam(const std::string& ansiText) {
    return ScrambleWithMask(ansiText, BuildSettings::kReportScrambleMask);
}

std::string FormatInstallReport(const TInstallValues& record, const TMachineInfo& machine) {
    // Values meet their names by position alone, so a new field has to go to the same place in the
    // format and in the arguments. The flag is an unsigned char, cast to the int that %d expects.
    return FormatString("Game=%s&InstallTime=%s&ParentProcessName=%s&SetupName=%s&QID=%s&Version=%s&MAC=%s&IP=%s"
                        "&OS=%s&IsInternetBar=%d",
                        ProductNameText().c_str(), record.InstallTime.c_str(), record.ParentProcessName.c_str(),
                        record.SetupName.c_str(), record.QID.c_str(), record.Version.c_str(), machine.MAC.c_str(),
                        machine.IP.c_str(), machine.OS.c_str(), static_cast<int>(machine.isInternetBar));
}

std::string FormatUninstallReport(const std::string& uninstallTime, const TInstallValues& record,
                                  const TMachineInfo& machine) {
    return FormatString("Game=%s&UnInstallTime=%s&InstallTime=%s&ParentProcessName=%s&SetupName=%s&QID=%s"
                        "&Version=%s&MAC=%s&IP=%s&OS=%s&IsInternetBar=%d&RunCount=%d",
                        ProductNameText().c_str(), uninstallTime.c_str(), record.InstallTime.c_str(),
                        record.ParentProcessName.c_str(), record.SetupName.c_str(), record.QID.c_str(),
                        record.Version.c_str(), machine.MAC.c_str(), machine.IP.c_str(), machine.OS.c_str(),
                        static_cast<int>(machine.isInternetBar), static_cast<int>(record.RunCount));
}

// Nothing is put between port and path, so the path has to bring its own leading slash, as
// "/box/login/install" does.
std::string ServiceUrlOf(const std::string& path) {
    const std::string host = HttpRequestVel::WideToUtf8(BuildSettings::kServiceHostW);
    return FormatString("http://%s:%u%s", host.c_str(), static_cast<unsigned>(BuildSettings::kServicePort),
                        path.c_str());
}

void PrintHttpTrace(const std::string& total, const std::string& received) {
    std::printf("%s, %s\n", total.c_str(), received.c_str());
}

void SendReport(const std::string& path, const std::string& fieldName, const std::string& encodedParam) {
    auto request = std::make_unique<HttpRequestVel::CHttpTransByPost>();
    auto sink = std::make_unique<MemFileOperation::CNurvMemOperation>();
    // The request gets plain addresses of this sink and of data below. Both belong to this
    // function, so Start has to be finished with them when it returns.
    request->m_pSink = sink.get();
    request->m_pfnProgress = &PrintHttpTrace;
    request->SetUrl(ServiceUrlOf(path));

    MemFileOperation::CNurvMemOperation data(encodedParam.data(), static_cast<std::uint32_t>(encodedParam.size()));
    HttpRequestVel::TPostFieldInfo field;
    field.name = fieldName;
    field.data = &data;
    request->m_fields.push_back(field);

    request->Start();
    // The reply and the outcome are of no interest: the report is fire and forget.
}

void ReportInstall() {
    // Passing false keeps the key in place, because the uninstall report reads the same record
    // later.
    const TInstallValues record = ReadInstallValues(false);
    const TMachineInfo machine;
    SendReport("/box/login/install", "installparam", EncodeReportParam(FormatInstallReport(record, machine)));
}

void ReportUninstall() {
    // The key is deleted before anything is sent, so the record is gone even when the post fails.
    const TInstallValues record = ReadInstallValues(true);
    const TMachineInfo machine;
    const std::string uninstallTime = GetLocalTimeText();
    SendReport("/box/login/uninstall", "uninstallparam",
               EncodeReportParam(FormatUninstallReport(uninstallTime, record, machine)));
}

}  // namespace Nurv
