/*
 * Checks how the resources folder is located from the folder of an executable, using temporary
 * directory trees so that the answer depends on what exists on disk. A Resources folder beside the
 * executable wins over the installed share/kr-pv folder, which is reached through the parent of
 * the executable's folder. With neither present, the bundled path is returned even though nothing
 * exists there.
 */
#include "App/OSX/ResourcesFolder.h"

#include <gtest/gtest.h>

#include "TempDir.h"

#include <filesystem>

TEST(ResourcesFolder, BundledFolderNextToTheExecutableComesFirst)
{
    testing_support::TempDir dir;
    const std::string bin = dir / "prefix/bin";
    std::filesystem::create_directories(bin + "/Resources");
    std::filesystem::create_directories(dir / "prefix/share/kr-pv");
    EXPECT_EQ(bin + "/Resources", app::FindResourcesFolder(bin));
}

TEST(ResourcesFolder, InstalledDataFolderIsFoundFromTheExecutable)
{
    testing_support::TempDir dir;
    const std::string bin = dir / "prefix/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(dir / "prefix/share/kr-pv");
    EXPECT_EQ(dir / "prefix/share/kr-pv", app::InstalledResourcesFolder(bin));
    EXPECT_EQ(dir / "prefix/share/kr-pv", app::FindResourcesFolder(bin));
}

TEST(ResourcesFolder, WithoutEitherTheBundledPlaceIsNamed)
{
    testing_support::TempDir dir;
    EXPECT_EQ(dir / "Resources", app::FindResourcesFolder(dir.Path()));
    // An empty executable folder gives an empty result, not a path such as /Resources.
    EXPECT_EQ("", app::FindResourcesFolder(""));
    // An executable at the root has its data below /share.
    EXPECT_EQ("/share/kr-pv", app::InstalledResourcesFolder("/bin"));
}

TEST(ResourcesFolder, TheTestExecutableHasAFolder)
{
    const std::string folder = app::GetExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder[0]);
    EXPECT_NE('/', folder.back());
}
