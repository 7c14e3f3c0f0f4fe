/*
 * Works out how many CPUs the process can use: the count in its affinity mask, lowered to the
 * tightest cgroup quota. The parameterless UsableCpus gathers the inputs from the system,
 * CpuMaxFiles turns the text of two /proc files into cpu.max paths, and the two-argument overload
 * reduces everything to one number. Input that can't be read drops a quota instead of raising an
 * error.
 */
#include "core/UsableCpus.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

// The CPUs that "QUOTA PERIOD" grants, or nothing for "max PERIOD" and anything unreadable.
std::optional<double> QuotaOf(const std::string& cpuMax) {
    std::istringstream fields(cpuMax);
    double quota = 0, period = 0;
    // The word "max" does not parse as a number, so an unlimited group fails the extraction and
    // leaves by the same path as an empty text.
    if (!(fields >> quota >> period) || quota <= 0 || period <= 0) return std::nullopt;
    return quota / period;
}

// The mount point of the unified hierarchy, from the mountinfo fields
// "ID PARENT DEV ROOT MOUNTPOINT OPTIONS... - TYPE SOURCE SUPEROPTIONS".
std::optional<std::string> UnifiedMount(std::string_view mountInfo) {
    std::istringstream lines{std::string(mountInfo)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, field;
        fields >> id >> parent >> device >> root >> mountPoint;
        // The number of option fields varies from line to line, so the file system type is found
        // by its place after the lone "-". If no "-" turns up, the stream has already failed and
        // so does the next read.
        while (fields >> field && field != "-") {
        }
        if (fields >> field && field == "cgroup2") return mountPoint;
    }
    return std::nullopt;
}

// The group's path in the unified hierarchy: the "0::PATH" line.
std::optional<std::string> UnifiedGroup(std::string_view procSelfCgroup) {
    std::istringstream lines{std::string(procSelfCgroup)};
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("0::")) return line.substr(3);
    return std::nullopt;
}

std::string ReadFile(const std::string& path) {
    // A file that can't be opened gives an empty string, which QuotaOf turns into no quota.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

unsigned UsableCpus(const cpu_set_t& affinity, const std::vector<std::string>& cpuMaxFiles) {
    double cpus = std::max(1, CPU_COUNT(&affinity));
    // "150000 100000" is 1.5 CPUs and counts as 2; with 8 CPUs in the mask and a parent group at
    // "400000 100000", the result is min(8, 2, 4) = 2.
    for (const std::string& cpuMax : cpuMaxFiles)
        if (const auto quota = QuotaOf(cpuMax)) cpus = std::min(cpus, std::ceil(*quota));
    return static_cast<unsigned>(std::max(1.0, cpus));
}

std::vector<std::string> CpuMaxFiles(std::string_view procSelfCgroup, std::string_view mountInfo) {
    const auto mount = UnifiedMount(mountInfo);
    auto group = UnifiedGroup(procSelfCgroup);
    std::vector<std::string> files;
    if (!mount || !group) return files;
    // An ancestor's quota binds its descendants too, so "/a/b" yields the files of /a/b and then
    // /a; cutting at the last slash then leaves an empty path, which ends the loop.
    while (!group->empty() && *group != "/") {
        files.push_back(*mount + *group + "/cpu.max");
        group->erase(group->rfind('/'));
    }
    return files;
}

unsigned UsableCpus() {
    cpu_set_t affinity;
    CPU_ZERO(&affinity);
    // When the mask can't be read, CPU 0 alone stands in for it, and the result is 1.
    if (sched_getaffinity(0, sizeof affinity, &affinity) != 0) CPU_SET(0, &affinity);
    std::vector<std::string> quotas;
    for (const std::string& file :
         CpuMaxFiles(ReadFile("/proc/self/cgroup"), ReadFile("/proc/self/mountinfo")))
        quotas.push_back(ReadFile(file));
    return UsableCpus(affinity, quotas);
}
