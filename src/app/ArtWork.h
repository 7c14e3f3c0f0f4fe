#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the actions, by their index in the action table: the user's icon
// theme where it has a picture of that meaning, else a picture of our own.
QIcon ActionPicture(int index);
// The roll bar's glyph: 0 while rolled up (arrow down), 1 while the picture area shows.
QIcon RollGlyph(int index);
// The program's own icon, for the window and the notification area.
QIcon ProgramIcon();
// The program's icon drawn at size x size pixels, for the icon theme's files.
QImage ProgramIconImage(int size);
