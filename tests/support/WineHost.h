// What a test needs of the Unix host when it runs under Wine: whether it does, the host paths of
// Windows paths and back (Wine's kernel32 exports), and starting a host program, for fixtures
// Wine cannot make itself (symbolic links, device links in the prefix).
#pragma once

#include <string>
#include <vector>

namespace TestSupport {

bool RunsUnderWine();
// The host path (UTF-8) of a Windows path; empty outside Wine or when there is none.
std::string UnixPathOf(const std::wstring& path);
// The Windows path of a host path (UTF-8); empty outside Wine or when there is none.
std::wstring DosPathOf(const std::string& unixPath);
// Starts the host program `unixProgram` with the arguments (UTF-8, none holding a '"'). Wine
// gives back no handle to wait on: the caller waits for the program's effect. False when it
// could not be started.
bool StartHostProgram(const std::string& unixProgram, const std::vector<std::string>& arguments);

}  // namespace TestSupport
