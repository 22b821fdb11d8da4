#include "Scene.h"

#include "Atlas.h"
#include "BenchWindow.h"

namespace {

constexpr uint64_t kSceneSeed = 20261221;

} // namespace

uint64_t SplitMix::Next()
{
    uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Scene MakeQuadScene(unsigned count, int pages)
{
    Scene scene;
    scene.id = "quads" + std::to_string(count) + "p" + std::to_string(pages);
    scene.name = "quads " + std::to_string(count) + " / " + std::to_string(pages) + (pages == 1 ? " page" : " pages");
    scene.kind = SCENE_QUADS;
    scene.pages = pages;
    SplitMix random(kSceneSeed + count * 16u + static_cast<unsigned>(pages));
    scene.quads.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Quad q;
        q.x = static_cast<float>(random.Below(BenchWindow::kWidth - kCellSize + 1));
        q.y = static_cast<float>(random.Below(BenchWindow::kHeight - kCellSize + 1));
        q.page = static_cast<int>(random.Below(static_cast<unsigned>(pages)));
        q.cell = static_cast<int>(random.Below(kImagesPerPage));
        scene.quads.push_back(q);
    }
    return scene;
}

unsigned CountTextureChanges(const std::vector<Quad>& quads)
{
    unsigned changes = 0;
    for (size_t i = 1; i < quads.size(); ++i)
        changes += quads[i].page != quads[i - 1].page ? 1 : 0;
    return changes;
}
