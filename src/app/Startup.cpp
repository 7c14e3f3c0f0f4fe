#include "app/Startup.h"

int RunPelimondScreenShot(int, char**) { return 0; }
