// The app's temporary folders (the development pairing service's certificate authority, a
// demo's scratch files): all under one folder per user, $TMPDIR/companion-<uid>, each named
// after the process that made it ("<pid>-<purpose>-XXXXXX"). They are removed when the process
// exits; the folders of a process that was killed are removed by the next one that makes a
// temporary folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace Engine::TempFolders {

// $TMPDIR/companion-<uid>, made private (0700) when missing. A folder of that name that is not
// this user's own private directory (another user's, a symbolic link, open to others) is not
// used: the line says so and a fresh private folder of another name in $TMPDIR stands in.
std::filesystem::path Root();

// A new private folder under Root(), removed at exit. Its first call in a process also removes
// the folders whose process is gone. Empty, with an error line, when none could be made.
std::filesystem::path Create(std::string_view p_purpose);

// Removes a folder made by Create now rather than at exit.
void Remove(const std::filesystem::path& p_folder);

// Removes, once per process, the folders under Root() whose process is gone (when Root() exists;
// it is not made for this). The commands call it as they start.
void RemoveStaleFolders();

// Removes the folders under p_root whose name starts with the id of a process that no longer
// runs; keeps every other entry. The number removed.
int RemoveStale(const std::filesystem::path& p_root);

}  // namespace Engine::TempFolders
