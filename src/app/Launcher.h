#pragma once

// The entry of the installed command. It answers what needs no toolkit itself, before any
// library of the toolkit is loaded: --help, --version, wrong arguments, and the capture of
// the screen or of the window in front on a desktop it reaches directly (DirectCapture.h).
// Everything else (the program with its main window, the window pick, a desktop that only
// the toolkit's back ends reach) it hands to the window program beside it, which runs
// in the same process in its place (RunPelimondScreenShot). Returns the exit code.
int RunLauncher(int argc, char** argv);
