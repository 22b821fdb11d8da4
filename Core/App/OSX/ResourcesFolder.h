#pragma once
// Where the game's data is: the bundled "Resources" folder next to the
// executable (as in the build tree), else the installed data folder, found
// relative to the executable through the install layout's bin and data
// folders. No absolute path is built in, and nothing from the command line
// or the environment is read.
#include <string>

namespace app {

// The folder next to the executable.
constexpr char kBundledResourcesName[] = "Resources";

// The folder of the running executable, without a trailing "/"; empty when
// it cannot be found.
std::string GetExecutableFolder();
// The candidates for an executable in that folder, in the order tried.
std::string BundledResourcesFolder(const std::string& executableFolder);
std::string InstalledResourcesFolder(const std::string& executableFolder);
// The first candidate that is a folder; the bundled one when neither is (so
// that the failure names the expected place); empty when the executable's
// folder is unknown.
std::string FindResourcesFolder(const std::string& executableFolder);

} // namespace app
