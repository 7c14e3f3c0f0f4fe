#pragma once

#include <QIcon>

// The pictures of the actions, by their index in the action table: the user's icon
// theme where it has a picture of that meaning, else a picture of our own.
QIcon ActionPicture(int index);
// The roll bar's glyph: 0 while rolled up (arrow down), 1 while the picture area shows.
QIcon RollGlyph(int index);
// The program's own icon, for the window and the notification area.
QIcon ProgramIcon();
