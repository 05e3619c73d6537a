// Desktop shortcuts that start the client straight into a game: the texts of the link (its name,
// its --shortcut option), reading that option back into the page to open, the file-name rule for
// names that come from the service, and writing the shell link. The main window's commands call
// these; nothing here needs a window.
#pragma once

#include <windows.h>

#include <string>

// The tab text "game-server-user" in its three parts: the game before the first "-", the server
// between the first and the last, the user after the last. Without "-" the text is the game name
// and the other two are left as they are.
void SplitTabText(const std::wstring& tabText, std::wstring* gameName, std::wstring* serverName,
                  std::wstring* userName);

// The link's name: the tab text up to its last "-" (all of it without "-").
std::wstring ShortcutLinkName(const std::wstring& tabText);

// Whether a name from the service may become part of a file name: not empty, not "." or "..",
// without characters a file name cannot hold (separators, ":", "*", "?", quotes, "<", ">", "|",
// control characters) and no device name (tools/disk/DeviceNames.h), with or without an
// extension: "LPT1.x-S1.lnk" would be written to the printer port.
bool IsPlainFileNamePart(const std::wstring& name);

// The link's arguments: --shortcut="gid=%s|sid=%s|gName=%s|sName=%s|user=%s||", the value escaped
// so that the client's command-line splitter gives it back unchanged.
std::wstring ShortcutArguments(const std::wstring& gameId, const std::wstring& serverId,
                               const std::wstring& gameName, const std::wstring& serverName,
                               const std::wstring& userName);

// The game a --shortcut value names (system code page); the user part is not read.
struct TShortcutGame {
    std::string gameId;
    std::string serverId;
    std::string gameName;
    std::string serverName;
};
TShortcutGame ParseShortcutValue(const std::string& value);

// The page a shortcut opens for `userName` on the service at `serviceBase`: the game page of its
// server, or the game's server-opening page when it names no server. Empty without a game id.
std::string ShortcutPageAddress(const std::string& serviceBase, const TShortcutGame& game,
                                const std::string& userName);

// The page a "/box/welcome/getKaifuUrl" reply names for the first login: its "data", URL-decoded
// into the system code page, when the reply is a JSON object whose "status" is the integer 1;
// empty for every other reply.
std::string FirstLoginPageFromReply(const std::string& reply);

// The user's desktop folder, empty when the system cannot say.
std::wstring GetDesktopFolder();

// Writes the shell link `linkFile` that starts `target` with `arguments` and shows `iconFile`'s
// first icon, described as the product's game shortcut. COM must be initialised on the thread.
// Succeeds only when the link file exists afterwards: a save that reports success without a file
// of that name in the folder (a device took the bytes) gives E_FAIL.
HRESULT CreateShellLink(const std::wstring& target, const std::wstring& linkFile, const std::wstring& iconFile,
                        const std::wstring& arguments);
