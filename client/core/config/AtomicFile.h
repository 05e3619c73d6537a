// Whole-file replacement that survives a crash of the writing process: the bytes go to a
// temporary file beside the target, are flushed to disk, and the temporary file then replaces
// the target in one step (MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
// Readers see the old file or the new one, never a part. It is no integrity check of what is
// read later, and it flushes on every call, so it is meant for small files written seldom.
#pragma once

#include <string>

// Writes bytes as the new content of path, creating the file's folder (and its parents) when
// missing. False when anything fails; the old file is then left as it was.
bool ReplaceFileAtomically(const std::wstring& path, const std::string& bytes);

// Creates folder and every missing parent. True when it exists afterwards.
bool CreateFolderPath(const std::wstring& folder);

// The largest file ReadWholeFile takes: the configuration file and the list caches stay far
// below it (a cache holds one reply of at most 4 MB); a larger one is no file of ours.
constexpr unsigned long long kMaxWholeFileBytes = 16ull * 1024 * 1024;

enum class EReadResult {
    Read,        // bytes hold the whole file
    Absent,      // the file (or its folder) does not exist
    ReadFailed,  // it exists but could not be opened or read whole (locked, no access, I/O
                 // error), or it is larger than the bound: nothing is allocated for it
};
EReadResult ReadWholeFile(const std::wstring& path, std::string& bytes,
                          unsigned long long maxBytes = kMaxWholeFileBytes);
