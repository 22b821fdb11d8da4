// td-particle-gallery: draws every emitter of an effects file, through our
// particle runtime and the engine's particle front end, into one PNG strip
// of frames over its life each. Needs a display (scripts/particle-gallery.sh
// runs it under Xvfb); nothing is shown, every frame is drawn off-screen.
//
//   td-particle-gallery [options] EFFECTS_FILE OUTPUT_FOLDER
//
// Writes OUTPUT_FOLDER/<folders>-<name>.png per emitter and prints one line
// each. Exit status 0; 1 when an emitter drew nothing or a strip could not be
// written; 2 on bad arguments, an unreadable file or no OpenGL.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "particles/EffectsFileReader.h"
#include "particles/Runtime.h"
#include "render/Image.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/ParticleSystem.h"

#include "GalleryWindow.h"
#include "PngFile.h"
#include "Strip.h"

namespace {

// Limits checked while the arguments are parsed. They bound a strip to 64 * 1024 = 65536 pixels in
// width.
constexpr int kMaxFrames = 64;
constexpr int kMinCell = 8;
constexpr int kMaxCell = 1024;

const char* const kUsage =
    "usage: td-particle-gallery [options] EFFECTS_FILE OUTPUT_FOLDER\n"
    "  --frames N          frames in a strip (default 8, at most 64)\n"
    "  --cell WxH          size of one frame in pixels (default 128x128)\n"
    "  --span MS           time the strip covers (default: the emitter's interval\n"
    "                      and longest particle life, 100 ms to 10 s)\n"
    "  --emitter PATH      only this emitter, as folder/.../name (repeatable)\n"
    "  --origin X,Y        the emitter's start in the frame (default its centre)\n"
    "  --move DX,DY        the emitter travels this far over the span\n"
    "  --direction DEG     the emitter's direction\n"
    "  --position-mode     live particles move along with the emitter\n"
    "  --background R,G,B  (default 20,22,28)\n";

// An emitter found in the file. The joined path is matched against --emitter and names the output
// file, while the separate folder names are needed to walk to the emitter in the runtime.
struct EmitterEntry
{
    std::string path;                // folder/.../name
    std::vector<std::string> folders; // from the root
    std::shared_ptr<const particles::EmitterDefinition> definition;
};

// Walks the folder tree depth first and appends to out in entry order. An entry's index points
// into the folder's own emitters or into the file's list of all folders, depending on isEmitter.
// With folders {"a", "b"} an emitter "c" gets the path "a/b/c"; the root's name is not part of it,
// as main starts with an empty list.
void ListEmitters(const particles::EffectsFile& file, std::uint32_t folder, const std::vector<std::string>& folders,
                  std::vector<EmitterEntry>& out)
{
    const particles::FolderDefinition& f = file.folders[folder];
    for (const particles::FolderDefinition::Entry& e : f.entries) {
        if (e.isEmitter) {
            std::string path;
            for (const std::string& name : folders)
                path += name + "/";
            out.push_back({path + f.emitters[e.index]->name, folders, f.emitters[e.index]});
        } else {
            // A copy, so that entries after this subfolder still see the path of their own folder.
            std::vector<std::string> inner = folders;
            inner.push_back(file.folders[e.index].name);
            ListEmitters(file, e.index, inner, out);
        }
    }
}

// Accepts exactly two numbers with the separator between them: "128x64" gives 128 and 64, while
// "128x" and "128x64x2" are refused. a and b may already be changed when it returns false.
bool ReadPair(const char* text, float& a, float& b, char separator)
{
    char* end = nullptr;
    a = std::strtof(text, &end);
    if (end == text || *end != separator)
        return false;
    const char* second = end + 1;
    b = std::strtof(second, &end);
    return end != second && *end == '\0';
}

// ok is false when the file cannot be opened or when reading breaks off with an error; in the
// second case the text read so far is still returned. An empty file is a success.
std::string ReadWholeFile(const std::string& path, bool& ok)
{
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ok = f != nullptr;
    if (!f)
        return text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        text.append(buffer, n);
    ok = !std::ferror(f);
    std::fclose(f);
    return text;
}

// The folder and the missing folders above it.
bool MakeFolders(const std::string& path)
{
    // Starts at index 1 so that a leading slash does not yield an empty name: "/a/b" makes "/a",
    // then "/a/b". After the last slash, find gives npos and substr the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // A folder that is already there is no failure, which lets later runs reuse the output
        // folder.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// Ties a relative path to the current working folder. If that folder cannot be determined, the
// path comes back unchanged.
std::string Absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[4096];
    return getcwd(cwd, sizeof(cwd)) ? std::string(cwd) + "/" + path : path;
}

} // namespace

int main(int argc, char** argv)
{
    StripOptions options;
    std::set<std::string> only;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null for the last argument, which is how a missing value is noticed below.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        // The one option without a value, so it is handled before the value is demanded and
        // skipped.
        if (arg == "--position-mode") {
            options.positionMode = true;
            continue;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            if (!value) {
                std::fprintf(stderr, "td-particle-gallery: %s needs a value\n%s", arg.c_str(), kUsage);
                return 2;
            }
            // The value is consumed whatever it looks like, so "--move -20,0" works.
            ++i;
            float a = 0.0f;
            float b = 0.0f;
            if (arg == "--frames") {
                // atoi gives 0 for text that is no number, and the range check then refuses it.
                options.frames = std::atoi(value);
                ok = options.frames >= 1 && options.frames <= kMaxFrames;
            } else if (arg == "--cell") {
                // The sizes are read as floats and cut to whole pixels: 128.5 becomes 128.
                ok = ReadPair(value, a, b, 'x') && a >= kMinCell && a <= kMaxCell && b >= kMinCell && b <= kMaxCell;
                options.cellWidth = static_cast<int>(a);
                options.cellHeight = static_cast<int>(b);
            } else if (arg == "--span") {
                options.span = std::atof(value);
                ok = options.span > 0.0;
            } else if (arg == "--emitter") {
                // A set, so naming an emitter twice still draws it once.
                only.insert(value);
            } else if (arg == "--origin") {
                ok = ReadPair(value, options.originX, options.originY, ',');
                options.hasOrigin = true;
            } else if (arg == "--move") {
                ok = ReadPair(value, options.moveX, options.moveY, ',');
            } else if (arg == "--direction") {
                options.direction = std::strtof(value, nullptr);
            } else if (arg == "--background") {
                int r, g, bl;
                char end;
                // The extra %c catches anything after the third number: "20,22,28x" fills four
                // fields instead of three and is refused.
                ok = std::sscanf(value, "%d,%d,%d%c", &r, &g, &bl, &end) == 3 && r >= 0 && r <= 255 && g >= 0 &&
                     g <= 255 && bl >= 0 && bl <= 255;
                options.background[0] = static_cast<unsigned char>(r);
                options.background[1] = static_cast<unsigned char>(g);
                options.background[2] = static_cast<unsigned char>(bl);
            } else {
                ok = false;
            }
            if (!ok) {
                std::fprintf(stderr, "td-particle-gallery: bad %s %s\n%s", arg.c_str(), value, kUsage);
                return 2;
            }
            continue;
        }
        files.push_back(arg);
    }
    if (files.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Both paths are made absolute while the working folder is still the caller's; the chdir below
    // would change what a relative path means.
    const std::string effectsPath = Absolute(files[0]);
    const std::string outFolder = Absolute(files[1]);

    bool read = false;
    const std::string text = ReadWholeFile(effectsPath, read);
    std::unique_ptr<particles::EffectsFile> definitions = read ? particles::ReadEffectsFile(text.c_str()) : nullptr;
    if (!definitions) {
        std::fprintf(stderr, "td-particle-gallery: %s is not a readable effects file\n", effectsPath.c_str());
        return 2;
    }
    std::vector<EmitterEntry> emitters;
    ListEmitters(*definitions, 0, {}, emitters);
    // Every requested path must exist. This is checked before the output folder is made or a
    // window opened, so a mistyped name ends the run without leaving anything behind.
    for (const std::string& path : only) {
        bool found = false;
        for (const EmitterEntry& e : emitters)
            found = found || e.path == path;
        if (!found) {
            std::fprintf(stderr, "td-particle-gallery: no emitter %s in %s\n", path.c_str(), effectsPath.c_str());
            return 2;
        }
    }
    if (!MakeFolders(outFolder)) {
        std::fprintf(stderr, "td-particle-gallery: cannot make %s\n", outFolder.c_str());
        return 2;
    }
    // Atlas files are named relative to the effects file.
    const std::string folder = effectsPath.substr(0, effectsPath.rfind('/'));
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "td-particle-gallery: cannot enter %s\n", folder.c_str());
        return 2;
    }

    // Declared outside the block below so that it outlives the renderer, which works in this
    // window's context.
    GalleryWindow window;
    if (!window.IsOpen()) {
        std::fprintf(stderr, "td-particle-gallery: no window (%s); run it under a display\n", SDL_GetError());
        return 2;
    }
    int status = 0;
    {
        render::RenderOSX render;
        render::RenderInitParam param;
        param.mWidth = GalleryWindow::kWidth;
        param.mHeight = GalleryWindow::kHeight;
        render::RenderTargetImage* target = nullptr;
        if (render.InitRender(window.AsAppWindow(), param) != 0 ||
            render.CreateRenderTargetImage(static_cast<unsigned>(options.cellWidth),
                                           static_cast<unsigned>(options.cellHeight), target, true) != 0) {
            std::fprintf(stderr, "td-particle-gallery: no OpenGL renderer\n");
            return 2;
        }
        render::ParticleSystem* system = render::ParticleSystem::Instance();
        system->mPathPrefix.clear();
        // The same text is parsed three times: by ReadEffectsFile for the definitions, here for
        // the front end and its atlases, and by the runtime for the handles that are drawn.
        system->LoadPTCFileFromMemory(text.c_str(), &render);
        // A missing atlas is reported but does not change the exit status by itself; the emitters
        // are still tried.
        for (std::size_t i = 0; i < definitions->atlases.size(); ++i)
            if (!system->GetAtlas(static_cast<unsigned>(i)))
                std::fprintf(stderr, "td-particle-gallery: atlas %zu (%s) did not load\n", i,
                             definitions->atlases[i].file.c_str());

        // A file handle of our own, walked by path: the front end keeps one
        // prototype per name, the gallery draws every emitter.
        particles::Runtime& runtime = particles::GetRuntime();
        const particles::FileHandle file = runtime.OpenFileInMemory(text.c_str());
        for (const EmitterEntry& entry : emitters) {
            if (!only.empty() && !only.count(entry.path))
                continue;
            // Back to the root first, as the previous emitter may have left the runtime in another
            // folder. Then one step down per folder name.
            runtime.SetCurrentFolder(file, "");
            for (const std::string& name : entry.folders)
                runtime.SetCurrentFolder(file, name.c_str());
            const particles::EmitterHandle handle = runtime.LoadEmitter(file, entry.definition->name.c_str());
            std::string name = entry.path;
            // Slashes would name subfolders that do not exist, so "fire/big/spark" becomes
            // fire-big-spark.png in the output folder.
            for (char& c : name)
                if (c == '/')
                    c = '-';
            const std::string png = outFolder + "/" + name + ".png";
            Strip strip;
            // Evaluated left to right: without a handle nothing is drawn, and a strip that failed
            // is not written. One failing emitter does not keep the others from being drawn.
            if (handle == 0 || !RenderStrip(*target, handle, *entry.definition, options, strip) ||
                !WriteRgbPng(png, strip.width, strip.height, strip.rgb)) {
                std::fprintf(stderr, "td-particle-gallery: %s: the strip could not be drawn or written\n",
                             entry.path.c_str());
                status = 1;
                continue;
            }
            // front and back need at least one time, which the lower limit on --frames ensures.
            std::printf("%s: %s, %d frames at %.0f to %.0f ms%s\n", entry.path.c_str(), png.c_str(), options.frames,
                        strip.times.front(), strip.times.back(), strip.drewSomething ? "" : ", draws nothing");
            // A strip that shows nothing is still written and can be looked at, but the run counts
            // as failed.
            if (!strip.drewSomething)
                status = 1;
        }
        // The target and the loaded particle system are released while the renderer still exists;
        // it goes at the end of this block.
        delete target;
        system->Unload();
    }
    return status;
}
