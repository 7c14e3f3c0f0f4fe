#pragma once

#include <string>

// A new, empty file for handing the picture to another program, named after the prefix
// and the extension ("screenshot" and ".png" give screenshot.png, the name a mail
// attachment carries), in a folder of its own in the temporary folder whose name begins
// with the prefix's first three characters. Folder and file are the user's alone (0700
// and 0600), and every call makes a new folder, so no hand-off overwrites another and no
// name prepared by someone else is used. Throws std::system_error when nothing can be
// made.
std::string MakeTempFileName(const std::string& prefix, const std::string& extension);
