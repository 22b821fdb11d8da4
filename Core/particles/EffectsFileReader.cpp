/*
 * Parses the XML text of an effects file into an EffectsFile that holds its own copies of all
 * strings. ReadEffectsFile checks the root and version, reads the atlases and then walks the
 * folder tree; ReadFolder hands emitters to ReadEmitter, which calls ReadParticles for each
 * particle type. Atlases have to come first because frame rectangles in pixels are divided by the
 * atlas size. Broken structure rejects the whole file, while a bad attribute falls back to a
 * default or is clamped, and a bad curve key or nameless emitter is dropped.
 */
#include "particles/EffectsFileReader.h"

#include "particles/Emitter.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

namespace particles {

namespace {

constexpr int kFormatVersion = 1;
constexpr double kMinLife = 1.0;           // ms; a particle lives at least this long
constexpr double kMinStep = 1.0;           // ms
constexpr double kMaxTime = 24.0 * 3600e3; // ms; longer times are clamped
constexpr double kMaxRate = 1e6;           // particles per second
constexpr double kMaxWarmup = 60e3;        // ms
constexpr double kMaxMagnitude = 1e6;      // speeds, accelerations, angles, spins, shape sizes
constexpr double kMaxDrag = 1000.0;        // per second
constexpr double kMaxFrames = 4096.0;
constexpr double kMinBurstInterval = 1.0; // ms
// Burst elements beyond this count are ignored.
constexpr std::size_t kMaxBurstsPerType = 64;
constexpr float kDefaultSize = 16.0f; // pixels
constexpr float kWhite[4] = {255.0f, 255.0f, 255.0f, 255.0f};

// A missing, unreadable or non-finite value gives the fallback unclamped, so callers pass one that
// is already valid. Anything else is held to [lo, hi], which must not be reversed: a spread of 400
// becomes 360.
double ReadDouble(const tinyxml2::XMLElement* e, const char* name, double fallback, double lo, double hi)
{
    double v = fallback;
    if (e->QueryDoubleAttribute(name, &v) != tinyxml2::XML_SUCCESS || !std::isfinite(v))
        return fallback;
    return std::clamp(v, lo, hi);
}

bool ReadBool(const tinyxml2::XMLElement* e, const char* name, bool fallback)
{
    bool v = fallback;
    if (e->QueryBoolAttribute(name, &v) != tinyxml2::XML_SUCCESS)
        return fallback;
    return v;
}

// The match is case-sensitive. "point" has no row because it ends in the same result as a missing
// or unknown name.
EmissionShape ReadShape(const char* text)
{
    static const struct
    {
        const char* name;
        EmissionShape shape;
    } kShapes[] = {{"line", EmissionShape::Line},
                   {"circle", EmissionShape::Circle},
                   {"ring", EmissionShape::Ring},
                   {"rectangle", EmissionShape::Rectangle}};
    if (text)
        for (const auto& s : kShapes)
            if (std::strcmp(text, s.name) == 0)
                return s.shape;
    return EmissionShape::Point;
}

std::vector<BurstDefinition> ReadBursts(const tinyxml2::XMLElement* parent)
{
    std::vector<BurstDefinition> bursts;
    for (auto* b = parent->FirstChildElement("burst"); b && bursts.size() < kMaxBurstsPerType;
         b = b->NextSiblingElement("burst")) {
        BurstDefinition burst;
        burst.at = ReadDouble(b, "at", 0.0, 0.0, kMaxTime);
        // Clamping before the cast keeps the value within what the unsigned type can hold; a
        // fraction is cut off.
        burst.count = static_cast<std::uint32_t>(ReadDouble(b, "count", 0.0, 0.0, Emitter::kMaxLiveParticles));
        const double repeat = ReadDouble(b, "repeat", 0.0, -kMaxTime, kMaxTime);
        // ReadDouble refuses infinity, so a negative number is how a file asks for bursts without
        // end. A repeat of 2.7 becomes 2, which means three bursts in all.
        burst.repeat = repeat < 0.0 ? std::numeric_limits<double>::infinity() : std::floor(repeat);
        burst.interval = ReadDouble(b, "interval", burst.interval, kMinBurstInterval, kMaxTime);
        bursts.push_back(burst);
    }
    return bursts;
}

// Up to n comma-separated finite numbers; the count read, or -1 on junk.
int ReadList(const char* text, double* out, int n)
{
    // A missing attribute reads as zero numbers, which callers can tell from junk. On -1 part of
    // out may already be written, so it must not be used.
    if (!text)
        return 0;
    int count = 0;
    const char* p = text;
    while (count < n) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v))
            return -1;
        out[count++] = v;
        p = end;
        // strtod skips blanks before a number but not after it, so "1 , 2" needs this step.
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            return count;
        if (*p != ',')
            return -1;
        ++p;
    }
    // Reached when a comma follows the n-th number: "1,2,3,4,5" with n = 4 is refused, not cut
    // short.
    return -1;
}

// A key whose value does not parse is skipped and the others stay. With no usable key the curve
// holds the fallback as one constant key, or stays empty when fallback is null.
Curve ReadCurve(const tinyxml2::XMLElement* parent, const char* element, int components, const float* fallback,
                double lo, double hi)
{
    Curve curve;
    for (auto* k = parent->FirstChildElement(element); k; k = k->NextSiblingElement(element)) {
        CurveKey key;
        key.at = static_cast<float>(ReadDouble(k, "at", 0.0, 0.0, 1.0));
        // The last default is the alpha of a colour given by three numbers: "255,128,0" becomes
        // 255, 128, 0, 255.
        double v[4] = {0, 0, 0, 255};
        const int read = ReadList(k->Attribute("value"), v, components);
        // Colours may leave out alpha.
        if (read != components && !(components == 4 && read == 3))
            continue;
        for (int i = 0; i < components; ++i)
            key.value[i] = static_cast<float>(std::clamp(v[i], lo, hi));
        curve.push_back(key);
    }
    // Stability keeps keys with the same position in file order, so two keys at 0.5 can describe a
    // jump from the first value to the second.
    std::stable_sort(curve.begin(), curve.end(), [](const CurveKey& a, const CurveKey& b) { return a.at < b.at; });
    if (curve.empty() && fallback) {
        CurveKey key;
        std::copy(fallback, fallback + components, key.value);
        curve.push_back(key);
    }
    return curve;
}

ParticleTypeDefinition ReadParticles(const tinyxml2::XMLElement* e, const EffectsFile& file)
{
    ParticleTypeDefinition t;
    unsigned atlas = 0;
    if (e->QueryUnsignedAttribute("atlas", &atlas) == tinyxml2::XML_SUCCESS)
        t.atlas = atlas;
    double frame[4];
    bool hasFrame = false;
    if (t.atlas < file.atlases.size() && ReadList(e->Attribute("frame"), frame, 4) == 4) {
        const AtlasDefinition& a = file.atlases[t.atlas];
        // The size is a divisor, and an atlas without one reads as 0. On a 256 pixel wide atlas
        // the frame "64,0,32,32" gives u0 = 0.25 and u1 = 96 / 256 = 0.375.
        if (a.width > 0 && a.height > 0) {
            t.u0 = static_cast<float>(frame[0] / a.width);
            t.v0 = static_cast<float>(frame[1] / a.height);
            t.u1 = static_cast<float>((frame[0] + frame[2]) / a.width);
            t.v1 = static_cast<float>((frame[1] + frame[3]) / a.height);
            hasFrame = true;
        }
    }
    t.intense = ReadBool(e, "intense", false);
    t.rate = ReadDouble(e, "rate", 0.0, 0.0, kMaxRate);
    t.burst = static_cast<std::uint32_t>(ReadDouble(e, "burst", 0.0, 0.0, Emitter::kMaxLiveParticles));
    t.life = ReadDouble(e, "life", t.life, kMinLife, kMaxTime);
    t.lifeVariation = ReadDouble(e, "lifeVariation", 0.0, 0.0, kMaxTime);
    t.speed = ReadDouble(e, "speed", 0.0, -kMaxMagnitude, kMaxMagnitude);
    t.speedVariation = ReadDouble(e, "speedVariation", 0.0, 0.0, kMaxMagnitude);
    t.direction = ReadDouble(e, "direction", 0.0, -kMaxMagnitude, kMaxMagnitude);
    t.spread = ReadDouble(e, "spread", 0.0, 0.0, 360.0);
    const float size[1] = {kDefaultSize};
    t.size = ReadCurve(e, "size", 1, size, 0.0, 1e6);
    t.color = ReadCurve(e, "color", 4, kWhite, 0.0, 255.0);

    // Motion: the file's units per second become per millisecond.
    const double acceleration = ReadDouble(e, "acceleration", 0.0, -kMaxMagnitude, kMaxMagnitude);
    double ac = 0.0;
    double as = 0.0;
    Turn(ReadDouble(e, "accelerationDirection", 90.0, -kMaxMagnitude, kMaxMagnitude), ac, as);
    // Per second squared to per millisecond squared takes 1000 twice: 500 becomes 0.0005. Drag
    // below is per second, so it is divided by 1000 once.
    t.accelerationX = acceleration * ac / 1e6;
    t.accelerationY = acceleration * as / 1e6;
    t.drag = ReadDouble(e, "drag", 0.0, 0.0, kMaxDrag) / 1000.0;
    // No fallback here: an empty curve stands for a factor of 1 and keeps the type out of the
    // moves flag.
    t.speedScale = ReadCurve(e, "speedScale", 1, nullptr, 0.0, kMaxMagnitude);
    // Three states: without the attribute the field stays at -1 and follows the emitter's position
    // mode.
    bool follow = false;
    if (e->QueryBoolAttribute("moveWithEmitter", &follow) == tinyxml2::XML_SUCCESS)
        t.moveWithEmitter = follow ? 1 : 0;

    t.angle = ReadDouble(e, "angle", 0.0, -kMaxMagnitude, kMaxMagnitude);
    t.angleVariation = ReadDouble(e, "angleVariation", 0.0, 0.0, kMaxMagnitude);
    t.spin = ReadDouble(e, "spin", 0.0, -kMaxMagnitude, kMaxMagnitude);
    t.spinVariation = ReadDouble(e, "spinVariation", 0.0, 0.0, kMaxMagnitude);
    t.alignToMotion = ReadBool(e, "alignToMotion", false);

    t.shape = ReadShape(e->Attribute("shape"));
    t.shapeWidth = ReadDouble(e, "shapeWidth", 0.0, 0.0, kMaxMagnitude);
    t.shapeHeight = ReadDouble(e, "shapeHeight", 0.0, 0.0, kMaxMagnitude);
    t.shapeRadius = ReadDouble(e, "shapeRadius", 0.0, 0.0, kMaxMagnitude);
    // The outer radius just read is the upper limit, so this line must follow it to keep inner <=
    // outer.
    t.shapeInnerRadius = ReadDouble(e, "shapeInnerRadius", 0.0, 0.0, t.shapeRadius);
    t.shapeEdge = ReadBool(e, "shapeEdge", false);
    t.radial = ReadBool(e, "radial", false);

    t.sizeVariation = static_cast<float>(ReadDouble(e, "sizeVariation", 0.0, 0.0, 1.0));
    double shift[4] = {0.0, 0.0, 0.0, 0.0};
    // With three numbers the fourth stays 0, so alpha does not vary. Any other count leaves all
    // four variations at 0.
    const int shifts = ReadList(e->Attribute("colorVariation"), shift, 4);
    if (shifts == 3 || shifts == 4)
        for (int i = 0; i < 4; ++i)
            t.colorVariation[i] = static_cast<float>(std::clamp(shift[i], 0.0, 255.0));

    t.frames = static_cast<std::uint32_t>(ReadDouble(e, "frames", 1.0, 1.0, kMaxFrames));
    // Without the attribute all frames lie in one row. The limits keep the column count between 1
    // and frames, so the divisions below cannot meet a zero.
    t.frameColumns = static_cast<std::uint32_t>(ReadDouble(e, "frameColumns", t.frames, 1.0, t.frames));
    t.frameRate = ReadDouble(e, "frameRate", 0.0, 0.0, kMaxMagnitude);
    t.randomFrame = ReadBool(e, "randomFrame", false);
    if (t.frames > 1 && !hasFrame) {
        // The grid covers the whole atlas.
        const std::uint32_t rows = (t.frames + t.frameColumns - 1) / t.frameColumns;
        // Rows are rounded up to hold a part-filled last row: 10 frames in 4 columns need (10 + 3)
        // / 4 = 3 rows, so frame 0 ends at u = 0.25 and v = 1/3.
        t.u1 = 1.0f / static_cast<float>(t.frameColumns);
        t.v1 = 1.0f / static_cast<float>(rows);
    }
    // Taken once u0 to v1 are final, whether they came from the frame attribute, the grid or the
    // defaults.
    t.frameWidth = t.u1 - t.u0;
    t.frameHeight = t.v1 - t.v0;

    t.bursts = ReadBursts(e);

    // These flags are worked out last because they depend on the fields above; a new field that
    // moves, turns or varies particles has to be added here too.
    t.moves = t.accelerationX != 0.0 || t.accelerationY != 0.0 || t.drag > 0.0 || !t.speedScale.empty();
    t.turns = t.angle != 0.0 || t.angleVariation > 0.0 || t.spin != 0.0 || t.spinVariation > 0.0 || t.alignToMotion;
    t.varies = t.sizeVariation > 0.0f || t.colorVariation[0] > 0.0f || t.colorVariation[1] > 0.0f ||
               t.colorVariation[2] > 0.0f || t.colorVariation[3] > 0.0f;
    // A random start among a single frame changes nothing, so it does not count.
    t.individual = t.turns || t.varies || (t.randomFrame && t.frames > 1);
    return t;
}

// Depends on the bytes of the name alone, so an emitter gets the same seed in each run until it is
// renamed. Reading the bytes as unsigned char stops values above 127 from being sign-extended into
// the high bits, and the multiplication wraps modulo 2^64.
std::uint64_t NameSeed(const std::string& name)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Returns null for an emitter without a name, and ReadFolder then leaves it out.
std::shared_ptr<EmitterDefinition> ReadEmitter(const tinyxml2::XMLElement* e, const EffectsFile& file)
{
    const char* name = e->Attribute("name");
    if (!name || !*name)
        return nullptr;
    auto def = std::make_shared<EmitterDefinition>();
    def->name = name;
    def->delay = ReadDouble(e, "delay", 0.0, 0.0, kMaxTime);
    def->duration = ReadDouble(e, "duration", def->duration, 0.0, kMaxTime);
    int loop = kLoopOnce;
    // A value outside the known loop modes is ignored, not clamped, and leaves the default.
    if (e->QueryIntAttribute("loop", &loop) == tinyxml2::XML_SUCCESS && loop >= kLoopOnce && loop <= kLoopForever)
        def->loop = loop;
    def->step = ReadDouble(e, "step", def->step, kMinStep, kMaxTime);
    def->interpolation = ReadBool(e, "interpolation", false);
    def->random = ReadBool(e, "random", true);
    def->warmup = ReadDouble(e, "warmup", 0.0, 0.0, kMaxWarmup);
    def->seed = NameSeed(def->name);
    // One rendered list per distinct (atlas, intense), in order of first use.
    std::map<std::pair<std::uint32_t, bool>, std::uint32_t> groups;
    for (auto* p = e->FirstChildElement("particles"); p; p = p->NextSiblingElement("particles")) {
        ParticleTypeDefinition t = ReadParticles(p, file);
        // The size is taken before the insertion, so a new pair gets the next free index, while a
        // known pair keeps its old one. Types with (atlas, intense) of (0, no), (1, no), (0, no)
        // get groups 0, 1, 0, and groupTypes becomes {0, 2}, {1}.
        const auto group =
            groups.emplace(std::make_pair(t.atlas, t.intense), static_cast<std::uint32_t>(groups.size())).first;
        t.group = group->second;
        // Indices are handed out without gaps, so an index equal to the size marks a new group and
        // one append is enough.
        if (t.group == def->groupTypes.size())
            def->groupTypes.emplace_back();
        // The type's index is the size before it is pushed, so this line must precede the
        // push_back.
        def->groupTypes[t.group].push_back(static_cast<std::uint32_t>(def->types.size()));
        def->types.push_back(std::move(t));
    }
    def->groupCount = static_cast<std::uint32_t>(groups.size());
    return def;
}

// Takes the folder as an index because file.folders grows during the walk and may move its
// elements, which would break a held reference. Entries keep emitters and subfolders in document
// order; other elements are passed over.
void ReadFolder(const tinyxml2::XMLElement* element, std::uint32_t folder, EffectsFile& file)
{
    for (auto* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "emitter") == 0) {
            auto def = ReadEmitter(e, file);
            if (!def)
                continue;
            FolderDefinition& f = file.folders[folder];
            // Emitter entries index this folder's own list, while folder entries index the list of
            // the whole file.
            f.entries.push_back({true, static_cast<std::uint32_t>(f.emitters.size())});
            f.emitters.push_back(std::move(def));
        } else if (std::strcmp(e->Name(), "folder") == 0) {
            const char* name = e->Attribute("name");
            // "" and ".." name the root and the parent when walking.
            if (!name || !*name || std::strcmp(name, "..") == 0)
                continue;
            const auto child = static_cast<std::uint32_t>(file.folders.size());
            FolderDefinition sub;
            sub.name = name;
            sub.parent = folder;
            file.folders.push_back(std::move(sub));
            // The parent is looked up again after the push_back. Its entry is added before the
            // recursion, and the child exists by then.
            file.folders[folder].entries.push_back({false, child});
            ReadFolder(e, child, file);
        }
    }
}

} // namespace

// Returns null for null text, malformed XML, a root other than "effects" or an unsupported
// version.
std::unique_ptr<EffectsFile> ReadEffectsFile(const char* text)
{
    if (!text)
        return nullptr;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text) != tinyxml2::XML_SUCCESS)
        return nullptr;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "effects") != 0)
        return nullptr;
    int version = kFormatVersion;
    const tinyxml2::XMLError rc = root->QueryIntAttribute("version", &version);
    // A missing version counts as the current one; one that is present but unreadable, or
    // different, rejects the file.
    if (rc != tinyxml2::XML_NO_ATTRIBUTE && (rc != tinyxml2::XML_SUCCESS || version != kFormatVersion))
        return nullptr;

    auto file = std::make_unique<EffectsFile>();
    if (const char* name = root->Attribute("name")) {
        // Lets a caller tell an empty name from none at all.
        file->hasName = true;
        file->name = name;
    }
    for (auto* a = root->FirstChildElement("atlas"); a; a = a->NextSiblingElement("atlas")) {
        AtlasDefinition atlas;
        if (const char* f = a->Attribute("file"))
            atlas.file = f;
        atlas.width = static_cast<int>(ReadDouble(a, "width", 0.0, 0.0, 1 << 20));
        atlas.height = static_cast<int>(ReadDouble(a, "height", 0.0, 0.0, 1 << 20));
        // An atlas without a file name or size is still added, because particle types refer to
        // atlases by position and skipping one would shift the rest.
        file->atlases.push_back(std::move(atlas));
    }
    // The root folder must exist at index 0 before the walk. Its default parent of 0 makes it its
    // own parent.
    file->folders.emplace_back();
    ReadFolder(root, 0, *file);
    return file;
}

} // namespace particles
