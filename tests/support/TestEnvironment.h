#pragma once
#include <string>

namespace TestEnv {

// Base address of the service stand-in the test command started ("http://127.0.0.1:port").
std::string ServiceBase();

// Full URL of a path on the service stand-in.
std::string ServiceUrl(const std::string& path);

// Folder of the running test program, ending in a backslash.
std::wstring ProgramFolder();

// A fresh, empty folder under the Wine prefix's temp folder, removed by the caller's fixture.
std::wstring MakeTempFolder(const wchar_t* prefix);

}  // namespace TestEnv
