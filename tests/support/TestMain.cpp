// Shared main of every test executable: each run gets its own working
// folder, HOME and XDG_DATA_HOME, so no test can touch the real home.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    testing_support::TempDir sandbox;
    const std::string home = sandbox / "home";
    const std::string data = sandbox / "xdg-data";
    const std::string work = sandbox / "work";
    for (const std::string& dir : {home, data, work})
        std::filesystem::create_directories(dir);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // A broken invariant stops the test where it happens (base/Invariant.h).
    setenv("TD_STOP_AT_BROKEN_INVARIANTS", "1", 1);
    if (chdir(work.c_str()) != 0)
        return 2;

    const int rc = RUN_ALL_TESTS();
    // Leave the sandbox before it is removed.
    if (chdir("/") != 0)
        return 2;
    return rc;
}
