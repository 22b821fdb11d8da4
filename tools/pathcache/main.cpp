// td-pathcache LEVEL.xml OUT.cache [LEVEL.xml OUT.cache ...]
//
// Writes each level's path cache file: the lanes that the game computes at
// the start of a level that has none, from the level's points, links and
// waves, in the cache file's format. A level start that finds the file reads
// the same lanes instead of cutting them. Exit code 1 when a level cannot be
// read or a file not written.
#include "td/map/TDLinks.h"
#include "td/map/TDMap.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"
#include "td/units/TDWaves.h"

#include "App/Application.h"
#include "file/Profiles.h"
#include "file/UserDataFileContainer.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The lanes of one level as its start computes them: the level's graph and
// waves read as the level file's reader reads them, then the cache computed.
int MakeCache(TDMap& map, const fs::path& level, const fs::path& cache)
{
    std::string text;
    tinyxml2::XMLDocument document;
    if (!ReadFile(level, text) || document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS ||
        document.RootElement() == nullptr) {
        std::fprintf(stderr, "td-pathcache: %s cannot be read\n", level.c_str());
        return 1;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    map.pathCache->clearVector();
    map.waveSet->clear();
    map.pointSet->loadFromXML(root->FirstChildElement("points"), map.mapScale);
    map.linkSet->loadFromXML(root->FirstChildElement("links"), map.mapScale);
    map.waveSet->parseData(root->FirstChildElement("waves"));
    map.pathCache->compute(TDPrecalcPath::wavesLanes(*map.waveSet));
    if (!WriteFile(cache, map.pathCache->saveBytes())) {
        std::fprintf(stderr, "td-pathcache: %s cannot be written\n", cache.c_str());
        return 1;
    }
    return 0;
}

} // namespace

// The application object, which parts of the map ask for (its scales play
// no part in the lanes): the plain one, not the game's.
app::Application* app::Application::Create()
{
    return new app::Application;
}

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: td-pathcache LEVEL.xml OUT.cache [LEVEL.xml OUT.cache ...]\n");
        return 2;
    }
    // The map reads its tables from the working folder and keeps a profile in
    // the user's data folder: both are an empty folder of the run's own, so
    // that nothing but the levels' own content goes into the lanes and
    // nothing of the user's is touched.
    char pattern[] = "/tmp/td-pathcache.XXXXXX";
    const char* sandbox = mkdtemp(pattern);
    if (sandbox == nullptr) {
        std::perror("td-pathcache: mkdtemp");
        return 1;
    }
    const fs::path start = fs::current_path();
    setenv("HOME", sandbox, 1);
    setenv("XDG_DATA_HOME", sandbox, 1);
    int result = 0;
    if (chdir(sandbox) != 0) {
        std::perror("td-pathcache: chdir");
        result = 1;
    } else {
        file::UserDataFileContainer::Instance()->SetCurrentFolder(L"td-pathcache/");
        {
            TDMap map;
            for (int i = 1; i + 1 < argc && result == 0; i += 2)
                result = MakeCache(map, fs::absolute(start / argv[i]), fs::absolute(start / argv[i + 1]));
        }
        // Its last save goes into the sandbox too, not into a folder of the
        // run's end.
        delete file::Profiles::sm_pInstance;
    }
    if (chdir(start.c_str()) != 0)
        result = 1;
    std::error_code ignored;
    fs::remove_all(sandbox, ignored);
    return result;
}
