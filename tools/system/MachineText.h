// Small texts about the machine: the program's folder, a file's product version, the local time.
#pragma once

#include <string>

// Folder of the running program's file, ending with a backslash ("C:\Games\Box\").
std::wstring GetExeDirectory();
// Product version of a file ("1, 0, 1, 8" given as "1.0.1.8"); "" without a version resource.
std::string GetFileProductVersion(const std::string& ansiPath);
// Local time as "YYYY-MM-DD hh:mm:ss".
std::string GetLocalTimeText();
