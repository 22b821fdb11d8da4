#pragma once
// Helpers of the screen tests: screen layouts written as layer folders into
// the working folder, a recording scene whose images are real images of the
// recording renderer, the quads a frame drew, and a window that records
// what it is told.
#include "../../Core/render/DrawTestSupport.h"
#include "../../Core/render/ImageFileWriter.h"
#include "FixedFont.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/screens/HUDWindow.h"

#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/VertexTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace td_test {

// One layer of a layout. Without a picture it is a rectangle-only record.
struct LayoutLayer
{
    std::string name;
    int x, y, width, height;
    int ind = 0;
    bool picture = true;
};

// Writes the layer folder: its layers.xml in the given order and a PNG of
// one colour for every layer with a picture.
inline void WriteLayout(const WorkingFolder& wd, const std::string& folder, const std::vector<LayoutLayer>& layers,
                        testing_images::Rgba colour = {255, 255, 255, 255})
{
    std::string xml = "<Layers>\n";
    for (const LayoutLayer& l : layers) {
        xml += "<Layer name=\"" + l.name + "\" x=\"" + std::to_string(l.x) + "\" y=\"" + std::to_string(l.y) +
               "\" width=\"" + std::to_string(l.width) + "\" height=\"" + std::to_string(l.height) +
               "\" opacity=\"255\" ind=\"" + std::to_string(l.ind) + "\"/>\n";
        if (l.picture) {
            const std::vector<testing_images::Rgba> pixels(static_cast<size_t>(l.width) * l.height, colour);
            ASSERT_TRUE(wd.Write(folder + "/" + l.name + ".png", testing_images::WritePng(l.width, l.height, pixels)));
        }
    }
    ASSERT_TRUE(wd.Write(folder + "/layers.xml", xml + "</Layers>\n"));
}

// A drawn quad in design pixels (the half-pixel step undone).
struct Quad
{
    float x, y, width, height;
    unsigned alpha;
};

// A working folder whose maps read profiles of their own, the game with its
// (uninitialised) main board, and one
// open back-buffer scene of the recording renderer, which the game hands
// out for images. The view is the design area, so windows scale about
// (512, 384).
class ScreenScene
{
public:
    ScreenScene()
    {
        EXPECT_EQ(r.Init(), 0);
        EXPECT_TRUE(r.CheckDevice());
        EXPECT_EQ(r.BeginScene(), 0);
        g = std::make_unique<render::Graphics>(&r);
        game.mRender = &r;
        game.mViewRect = math::Rect<float>(0.0f, 0.0f, 1024.0f, 768.0f);
    }
    ~ScreenScene()
    {
        g.reset();
        if (r.IsInScene())
            r.EndScene();
        game.mRender = nullptr;
    }
    ScreenScene(const ScreenScene&) = delete;
    ScreenScene& operator=(const ScreenScene&) = delete;

    // The board's fonts as fixed-width test fonts: each draw is recorded by
    // the font it went to.
    void UseTestFonts()
    {
        GameWindow& board = game.board;
        board.mFont32_1 = resource::ResPtr<render::Font>(&font32_1, nullptr);
        board.mFont32_2 = resource::ResPtr<render::Font>(&font32_2, nullptr);
        board.mFont80 = resource::ResPtr<render::Font>(&font80, nullptr);
        board.mFont42_3 = resource::ResPtr<render::Font>(&font42_3, nullptr);
    }

    unsigned UsedVertices() const
    {
        return r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    }
    // The quads drawn so far, in drawing order.
    std::vector<Quad> Quads() const
    {
        std::vector<Quad> quads;
        const render::SVertex2D* v = r.Vertices2D();
        for (unsigned first = 0; first + 4 <= UsedVertices(); first += 4) {
            float x0 = v[first].pos.x, x1 = x0, y0 = v[first].pos.y, y1 = y0;
            for (unsigned k = 1; k < 4; ++k) {
                x0 = std::min(x0, v[first + k].pos.x);
                x1 = std::max(x1, v[first + k].pos.x);
                y0 = std::min(y0, v[first + k].pos.y);
                y1 = std::max(y1, v[first + k].pos.y);
            }
            quads.push_back({x0 + 0.5f, y0 + 0.5f, x1 - x0, y1 - y0, (v[first].diff >> 24) & 0xFFu});
        }
        return quads;
    }

    MapFolder wd;
    testing_draw::DrawRender r;
    std::unique_ptr<render::Graphics> g;
    GameWithBoard game;
    FixedFont font32_1, font32_2, font80, font42_3;
};

// A window that writes every call it gets into a shared journal, under its
// own name, and can end itself or push another window when it ends.
class JournalWindow : public HUDWindow
{
public:
    JournalWindow(std::vector<std::string>* journal_, const std::string& name_) : journal(journal_), name(name_) {}
    ~JournalWindow() override { note("deleted"); }

    void render(render::Graphics*) override { note("render"); }
    void update(float dt) override
    {
        HUDWindow::update(dt);
        note("update");
        if (endOnUpdate)
            alive = false;
    }
    void onKill() override
    {
        note("onKill");
        if (onKillPush)
            onKillPush();
    }
    void mouseMove(int x, int y) override { note("move " + std::to_string(x) + "," + std::to_string(y)); }
    void mouseUp(int x, int y) override
    {
        note("up " + std::to_string(x) + "," + std::to_string(y));
        if (endOnClick)
            alive = false;
    }
    void mouseDown(int x, int y) override { note("down " + std::to_string(x) + "," + std::to_string(y)); }
    void mouseWheel(int delta) override { note("wheel " + std::to_string(delta)); }
    void charInput(wchar_t c) override { note("char " + std::to_string(static_cast<int>(c))); }
    void keyDown(input::KeyboardButton key) override { note("key " + std::to_string(static_cast<int>(key))); }
    void updateView() override { note("view"); }
    int buttonClick(int, int) override { return clickIndex; }
    std::wstring buttonClickStr(int, int) override { return clickName; }

    void note(const std::string& what) { journal->push_back(name + " " + what); }

    std::vector<std::string>* journal;
    std::string name;
    bool endOnUpdate = false;
    bool endOnClick = false;
    std::function<void()> onKillPush;
    int clickIndex = -1;
    std::wstring clickName;
};

} // namespace td_test
