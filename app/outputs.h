#pragma once
// Outputs named on the command line (--log-file, --sound-log, --record) must not land on a file
// the game keeps in its data folder: writing one would wipe the player's progress.
#include <string>

namespace app {

// The files of a data folder that no output may name.
inline constexpr const char* kOwnedFiles[] = {"prefs.db",       "prefs.db-journal",
                                              "prefs.db-wal",   "prefs.db-shm",
                                              "paintline.lock", "analytics.jsonl"};

// Which owned file of `dataDir` the output `path` names, after links and "..", by name or, for
// files that exist, as the same file (a hard link); empty when none.
std::string OwnedFileNamed(const std::string& path, const std::string& dataDir);

}  // namespace app
