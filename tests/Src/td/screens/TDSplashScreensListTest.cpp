// The splash list "logo/logo.ini": a line that names no picture is named in
// the log with the file.
#include "LogCapture.h"

#include "td/screens/TDSplashScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TDSplashScreensList, ALineThatNamesNoPictureIsNamedWithTheFile)
{
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    log.clear();
    const std::vector<std::wstring> paths =
        TDSplashScreens::readList("# the splashes\nstudio;a.png\ngame tower_keep.png\nlast;b.png,c.png\n");
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"logo/a.png", L"logo/b.png", L"logo/c.png"}));
    // The comment says nothing; the line that lost its ";" is named.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], L"Splash screens: logo/logo.ini: the line \"gametower_keep.png\" has no \";\" and names no "
                      L"picture; it is passed over");
}
