#pragma once

#include <sched.h>

#include <string>
#include <string_view>
#include <vector>

// The number of CPUs this process may keep busy at once: those of its affinity mask,
// fewer where a cgroup's CPU quota (cpu.max) grants less time than that. Never 0.
unsigned UsableCpus();

// The same from given inputs: the affinity mask and the contents of the cpu.max files
// of the process's cgroup and its ancestors. A quota in part of a CPU counts as a whole
// one; a file that does not read as a quota is left out.
unsigned UsableCpus(const cpu_set_t& affinity, const std::vector<std::string>& cpuMaxFiles);

// The cpu.max files that limit the process, its own group's first, from the contents of
// /proc/self/cgroup and /proc/self/mountinfo. Empty without a unified (v2) hierarchy;
// the root group has no such file.
std::vector<std::string> CpuMaxFiles(std::string_view procSelfCgroup, std::string_view mountInfo);
