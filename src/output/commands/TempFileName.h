#pragma once

#include <string>

// A new, empty file for handing the picture to another program, named after the prefix
// and the extension ("screenshot" and ".png" give screenshot.png, the name a mail
// attachment carries), in a folder of its own in the temporary folder whose name begins
// with the prefix's first three characters. Folder and file are the user's alone (0700
// and 0600), and every call makes a new folder, so no hand-off overwrites another and no
// name prepared by someone else is used. When nothing can be made, throws
// std::runtime_error with a text for the user that names the folder and the reason:
//   Could not make a temporary file in "/tmp": Read-only file system
std::string MakeTempFileName(const std::string& prefix, const std::string& extension);

// Removes a file made by MakeTempFileName and its folder.
void RemoveTempFile(const std::string& path);

// Removes what MakeTempFileName made with the prefix and left behind more than a day ago
// (a mail program may still read an attachment for a while after it was handed over).
void RemoveOldTempFiles(const std::string& prefix);
