// The Windows test program. Besides the tests, it answers two questions when
// started as a probe: the version predicates as the system answers them for
// this process, as the bits of its exit status, and whether the stand-ins of
// src/compat work there.
#include <gtest/gtest.h>

#include <cstring>

#include "jobs/os_version.h"
#include "version_probe.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kVersionProbeSwitch) == 0)
        return VersionProbeExitCode(ReadVersionFlags());
    if (argc == 2 && std::strcmp(argv[1], kCompatProbeSwitch) == 0)
        return CompatProbe();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
