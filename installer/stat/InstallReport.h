// The install and uninstall reports: one POST per event to the service of the build settings,
// with a single form field holding the installation record and the machine facts as a query
// text, scrambled like the client's request parameters but with the reports' own mask. The
// reply is read and thrown away; nothing is retried or reported back to the installer.
#pragma once

#include <string>

#include "installer/stat/InstallRecord.h"
#include "installer/stat/MachineInfo.h"

namespace Nurv {

// Base64 of (UrlEncodeUtf8(text) with every byte XOR BuildSettings::kReportScrambleMask).
std::string EncodeReportParam(const std::string& ansiText);

// The report texts, values put in as they are (an "&" inside a value stays unmarked).
std::string FormatInstallReport(const TInstallValues& record, const TMachineInfo& machine);
std::string FormatUninstallReport(const std::string& uninstallTime, const TInstallValues& record,
                                  const TMachineInfo& machine);

// Posts "&<fieldName>=<encodedParam>" to the service path and waits for the reply.
void SendReport(const std::string& path, const std::string& fieldName, const std::string& encodedParam);

// The address of a path on the service of the build settings ("http://host:port/path").
std::string ServiceUrlOf(const std::string& path);

void ReportInstall();
void ReportUninstall();  // reads and deletes the record first

// Prints the two progress texts as "%s, %s\n" to standard output.
void PrintHttpTrace(const std::string& total, const std::string& received);

}  // namespace Nurv
