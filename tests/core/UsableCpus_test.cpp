/*
 * Checks how the number of usable CPUs is derived from an affinity mask and cgroup v2 quotas. One
 * table feeds masks and the text of cpu.max files to UsableCpus, and the other feeds the text of
 * the process's cgroup and mount tables to CpuMaxFiles, which names the files to read. Both take
 * their input as values, so the results do not depend on the machine running the tests.
 */
#include "core/UsableCpus.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

cpu_set_t MaskOf(const std::vector<int>& cpus) {
    cpu_set_t mask;
    // A local cpu_set_t starts with indeterminate bits, so it must be cleared before CPUs are
    // added.
    CPU_ZERO(&mask);
    for (int cpu : cpus) CPU_SET(cpu, &mask);
    return mask;
}

struct BudgetCase {
    const char* name;
    std::vector<int> mask;
    std::vector<std::string> cpuMaxFiles;  // the process's cgroup first, then its ancestors
    unsigned expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BudgetCase.
void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.name; }

class UsableCpusByInput : public testing::TestWithParam<BudgetCase> {};

TEST_P(UsableCpusByInput, CountsTheMaskLimitedByTheTightestQuota) {
    const BudgetCase& c = GetParam();
    EXPECT_EQ(UsableCpus(MaskOf(c.mask), c.cpuMaxFiles), c.expected);
}

// A quota is its first number divided by the second, rounded up: 150000 / 100000 gives 2 and 20000
// / 100000 gives 1. The smallest of the mask count and the quotas wins, never below 1. A zero
// period, as in "5 0", is ignored like unreadable text.
INSTANTIATE_TEST_SUITE_P(
    Budgets, UsableCpusByInput,
    testing::Values(
        BudgetCase{"OneCpu", {0}, {}, 1}, BudgetCase{"TwoOfMany", {0, 1}, {}, 2},
        BudgetCase{"ScatteredCpus", {1, 5, 9, 63}, {}, 4},
        BudgetCase{"CpuBeyondTheFirstWord", {0, 100}, {}, 2},
        BudgetCase{"NoQuota", {0, 1, 2, 3}, {"max 100000\n"}, 4},
        BudgetCase{"QuotaOfTwoCpus", {0, 1, 2, 3, 4, 5, 6, 7}, {"200000 100000\n"}, 2},
        BudgetCase{"PartCpuRoundsUp", {0, 1, 2, 3}, {"150000 100000\n"}, 2},
        BudgetCase{"LessThanOneCpuIsOne", {0, 1, 2, 3}, {"20000 100000\n"}, 1},
        BudgetCase{"QuotaAboveTheMask", {0, 1}, {"800000 100000\n"}, 2},
        BudgetCase{"AncestorIsTighter", {0, 1, 2, 3, 4, 5}, {"max 100000\n", "300000 100000"}, 3},
        BudgetCase{"ChildIsTighter", {0, 1, 2, 3, 4, 5}, {"100000 100000", "400000 100000"}, 1},
        BudgetCase{"UnreadableQuotaIsIgnored", {0, 1, 2}, {"", "garbage", "5 0"}, 3},
        BudgetCase{"EmptyMaskCountsOne", {}, {}, 1}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

struct CgroupCase {
    const char* name;
    std::string procSelfCgroup;
    std::string mountInfo;
    std::vector<std::string> expected;
};

void PrintTo(const CgroupCase& c, std::ostream* out) { *out << c.name; }

class CpuMaxFilesOf : public testing::TestWithParam<CgroupCase> {};

TEST_P(CpuMaxFilesOf, ListsTheGroupAndItsAncestorsUnderTheUnifiedMount) {
    const CgroupCase& c = GetParam();
    EXPECT_EQ(CpuMaxFiles(c.procSelfCgroup, c.mountInfo), c.expected);
}

// Optional fields such as shared:9 may stand before the lone dash or be absent, as in the hybrid
// table, so the filesystem type has to be found after the dash.
const char kUnifiedMount[] =
    "24 30 0:22 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 "
    "rw\n";
const char kHybridMounts[] =
    "25 24 0:23 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "33 24 0:31 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// The group path comes from the line starting "0::" and is joined to the cgroup2 mount point. One
// component is then dropped at a time, ending before the root, so "/" itself yields no file.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CpuMaxFilesOf,
    testing::Values(
        CgroupCase{
            "UnifiedHierarchy",
            "0::/user.slice/app.scope\n",
            kUnifiedMount,
            {"/sys/fs/cgroup/user.slice/app.scope/cpu.max", "/sys/fs/cgroup/user.slice/cpu.max"}},
        CgroupCase{"HybridHierarchy",
                   "1:cpu:/\n0::/job\n",
                   kHybridMounts,
                   {"/sys/fs/cgroup/unified/job/cpu.max"}},
        CgroupCase{"RootGroupHasNoLimit", "0::/\n", kUnifiedMount, {}},
        CgroupCase{"NoUnifiedMount", "0::/job\n", "25 24 0:23 / /x rw - cgroup cgroup rw\n", {}},
        CgroupCase{"NoUnifiedGroup", "1:cpu:/job\n", kUnifiedMount, {}}),
    [](const testing::TestParamInfo<CgroupCase>& info) { return std::string(info.param.name); });

}  // namespace
