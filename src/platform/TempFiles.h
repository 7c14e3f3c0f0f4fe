#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// The user's temporary folder: $TMPDIR when it names an existing folder by an absolute
// path, else /tmp. A $TMPDIR in which someone else could rename or replace entries (open
// to others without the sticky bit, or on a path through such a folder or one owned by
// another user) gives way to the user's own runtime folder, else /tmp. The path comes
// without symbolic links, so what is made under it stays where it was made.
std::string TemporaryFolder();

// $XDG_RUNTIME_DIR when it is a private folder of the user's own.
std::optional<std::string> PrivateRuntimeFolder();

// A real folder (not a link) of the user that nobody else may enter.
bool IsPrivateFolderOfUser(const std::string& path);

// Letters and digits from the system's random source, for names nobody can guess.
std::string RandomNamePart();

// Makes a new folder in `parent`, named `folderPrefix` followed by a random part, that
// only the user may enter (0700), and in it a new, empty file `fileName` that only the
// user may read and write (0600). Returns the file's full path. A name that already
// exists (a file, a folder or a symbolic link, whoever made it) is never reused or
// followed: the next random name is tried. Throws std::system_error when no folder or
// file can be made.
std::string CreatePrivateTempFile(const std::string& parent, const std::string& folderPrefix,
                                  const std::string& fileName,
                                  const std::function<std::string()>& randomPart = RandomNamePart);

// Removes the folders in `parent` that CreatePrivateTempFile made with `folderPrefix` and
// that were last changed longer ago than `maxAge`, with what is in them. Only real folders
// (no symbolic link is followed) of the user with mode 0700 and a name of the prefix and
// a random part are touched; anything that cannot be removed stays.
void RemoveOldPrivateTempFolders(const std::string& parent, const std::string& folderPrefix,
                                 std::chrono::seconds maxAge);
