#include "Scene.h"

#include <algorithm>

#include "BenchFont.h"
#include "BenchWindow.h"

namespace {

constexpr uint64_t kSceneSeed = 20261221;
constexpr unsigned kGlyphsPerLine = 100;
constexpr float kTextMargin = 8.0f;

} // namespace

uint64_t SplitMix::Next()
{
    uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

unsigned Scene::Primitives() const
{
    return kind == SCENE_PARTICLES ? particles : static_cast<unsigned>(quads.size());
}

Scene MakeQuadScene(unsigned count, int pages)
{
    Scene scene;
    scene.id = "quads" + std::to_string(count) + "p" + std::to_string(pages);
    scene.name = "quads " + std::to_string(count) + " / " + std::to_string(pages) + (pages == 1 ? " page" : " pages");
    scene.kind = SCENE_QUADS;
    SplitMix random(kSceneSeed + count * 16u + static_cast<unsigned>(pages));
    scene.quads.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Quad q;
        q.x = static_cast<float>(random.Below(BenchWindow::kWidth - kCellSize + 1));
        q.y = static_cast<float>(random.Below(BenchWindow::kHeight - kCellSize + 1));
        q.texture = static_cast<int>(random.Below(static_cast<unsigned>(pages)));
        q.cell = static_cast<int>(random.Below(kImagesPerPage));
        q.src = AtlasSet::Cell(q.cell);
        scene.quads.push_back(q);
    }
    return scene;
}

Scene MakeTextScene(unsigned glyphs)
{
    Scene scene;
    scene.id = "text" + std::to_string(glyphs);
    scene.name = "text " + std::to_string(glyphs) + " glyphs";
    scene.kind = SCENE_TEXT;
    scene.textX = kTextMargin;
    scene.textY = kTextMargin;
    SplitMix random(kSceneSeed + glyphs);
    const std::wstring& chars = BenchFont::Characters();
    BenchFont metrics;
    for (unsigned done = 0; done < glyphs;) {
        const unsigned n = std::min(kGlyphsPerLine, glyphs - done);
        std::wstring line;
        const float y = scene.textY + static_cast<float>(scene.lines.size() * kFontLineHeight);
        for (unsigned i = 0; i < n; ++i) {
            const wchar_t c = chars[random.Below(static_cast<unsigned>(chars.size()))];
            line += c;
            Quad q;
            q.x = scene.textX + static_cast<float>(i * kGlyphAdvance + kGlyphXOffset);
            q.y = y + static_cast<float>(kGlyphYOffset);
            q.texture = kFontTexture;
            q.cell = -1;
            q.src = metrics.Glyph(c);
            scene.quads.push_back(q);
        }
        scene.lines.push_back(line);
        done += n;
    }
    return scene;
}

Scene MakeParticleScene(unsigned particles)
{
    Scene scene;
    scene.id = "particles" + std::to_string(particles);
    scene.name = "particles " + std::to_string(particles);
    scene.kind = SCENE_PARTICLES;
    scene.particles = particles;
    return scene;
}

unsigned CountTextureChanges(const std::vector<Quad>& quads)
{
    unsigned changes = 0;
    for (size_t i = 1; i < quads.size(); ++i)
        changes += quads[i].texture != quads[i - 1].texture ? 1 : 0;
    return changes;
}
