#pragma once

// The entry routine: takes the instance lock or hands over to the running instance,
// runs the main window, and returns the process's exit code (0 after a normal run,
// 1 when another instance was running).
int RunPelimondScreenShot(int argc, char** argv);
