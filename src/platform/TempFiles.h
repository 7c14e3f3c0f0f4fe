#pragma once

#include <functional>
#include <string>

// The user's temporary folder: $TMPDIR when it names an existing folder by an absolute
// path, else /tmp.
std::string TemporaryFolder();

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
