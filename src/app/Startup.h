#pragma once

// The entry routine of the window program, which the command starts (Launcher.h) for what
// it does not answer itself. Without capture options: takes the instance lock or hands over to
// the running instance, runs the main window, and returns the process's exit code (0
// after a normal run, 1 when another instance was running). With them: runs the capture
// command (CaptureCommandLine.h), or prints the usage or the version; wrong arguments
// end with code 2.
int RunPelimondScreenShot(int argc, char** argv);
