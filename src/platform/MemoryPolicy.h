#pragma once

// Makes every allocation of a megabyte or more a mapping of its own, given back to the
// system the moment it is freed. The C library otherwise raises that threshold to the
// size of the largest block freed so far (up to 32 MiB), after which whole pictures come
// from its heap and stay in the process, one or two more than the program holds.
void ReturnLargeBlocksToTheSystem();
