#pragma once
// A SQLite database on disk is a set of files: the database and its -wal, -shm and -journal side
// files. What the stores that keep one (the preferences, the analytics queue) share about them.
#include <string>

#include "platform/core/Result.h"

namespace Tolva::Platform {

// Renames a damaged database and its side files out of the way, to one free
// "<file>.corrupt-<UTC yyyyMMddTHHmmss>[-n]" name, keeping the side files next to it under
// matching names so the set can still be opened. Side files go first and everything is put
// back on a failure: a -wal left behind alone would be replayed into the fresh file made at the
// old name. Returns the new name of the database.
Result<std::string> MoveSqliteFileSetAside(const std::string& path);

// What keeps the database at path or one of its side files from being opened as a file at all: one
// of them is there but is not a regular file (a symlink to one is fine). SQLite would block for
// ever reading a named pipe and would read a device as if it held a database. "it is a named
// pipe" for the database itself, "its side file '<path>-wal' is a socket" for a side file; ""
// when each is a regular file or absent.
std::string NonRegularFileInSet(const std::string& path);

// Makes a rename or a new file in `folder` durable ("" is the working folder).
void SyncFolder(const std::string& folder);

}  // namespace Tolva::Platform
