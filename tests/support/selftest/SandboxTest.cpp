/*
 * Checks the process-wide sandbox from inside a running test, then the file helpers on binary
 * content.
 */
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The shared main must keep every test away from the real home folder.
TEST(Sandbox, WorkingFolderHomeAndDataFolderAreTemporary)
{
    const std::string tmp = std::filesystem::temp_directory_path().string();
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_NE(std::getenv("HOME"), nullptr);
    ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr);
    // rfind from position 0 matches only a prefix, so 0 means the path starts with tmp.
    EXPECT_EQ(cwd.rfind(tmp, 0), 0u) << cwd;
    EXPECT_EQ(std::string(std::getenv("HOME")).rfind(tmp, 0), 0u);
    EXPECT_EQ(std::string(std::getenv("XDG_DATA_HOME")).rfind(tmp, 0), 0u);
}

TEST(Sandbox, FilesRoundTrip)
{
    testing_support::TempDir dir;
    // The length 3 keeps the zero byte and y; without it the string would be just x.
    ASSERT_TRUE(testing_support::WriteFile(dir / "a/b.bin", std::string("x\0y", 3)));
    EXPECT_EQ(testing_support::ReadFile(dir / "a/b.bin"), std::string("x\0y", 3));
}
