/*
 * Checks the lines, rectangles, polygons and custom primitives drawn through Graphics: how many
 * primitives each call records, and which vertices, colours and shader it uses. DrawnBy runs a
 * callback inside one complete frame and returns the recorded draw lines. The renderer belongs to
 * the caller, so a test can go on to read the vertex and index caches after the frame.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Shader.h"
#include "render/VertexColor.h"

using namespace render;
using testing_draw::DrawRender;
using testing_draw::Lines;

namespace {

// Draws what draw does in one frame and returns the recorded draws.
Lines DrawnBy(const std::function<void(Graphics&, DrawRender&)>& draw, DrawRender& r)
{
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which this function cannot
    // do.
    EXPECT_EQ(r.Init(), 0);
    r.CheckDevice();
    r.BeginScene();
    {
        // The inner scope ends the Graphics object before the scene ends.
        Graphics g(&r);
        g.SetColor(0.0f, 1.0f, 0.0f, 0.5f);
        draw(g, r);
    }
    r.EndScene();
    return r.Recorded("Draw");
}

const math::Point2<float> TRIANGLE[3] = {{0, 0}, {10, 0}, {0, 10}};

// A custom draw of n geometry vertices reserved from the frame cache.
void CustomDraw(Graphics& g, DrawRender& r, EPrimitiveType prim, unsigned n)
{
    // The reserved vertices are never filled in, as only the primitive counts are checked.
    SVertexGeom* v = nullptr;
    BufferDrawInfo<VertexBuffer<SVertexGeom>> info;
    ASSERT_EQ(r.GetVertexCache<SVertexGeom>()->GetNextPointerOnePiece(n, v, info), 0);
    // Nothing is called on this unnamed object; its creation and end within the statement are what
    // issue the draw.
    DrawUntransformedParam<DrawCustomParam>(DrawCustomParam(&g, prim, v, SVertexGeom::mTypeInfo, info.start, n,
                                                            info.buffer->GetImpl(), g.mShaderGeom));
}

} // namespace

TEST(GeometryDraw, PrimitiveCountsTable)
{
    struct Case
    {
        const char* name;
        std::function<void(Graphics&, DrawRender&)> draw;
        Lines draws;
    };
    // An unindexed line reads primitive type, first vertex, primitive count. Seven vertices make 7
    // / 2 = 3 separate lines with one left over, 7 - 2 = 5 triangles as a strip or fan, or 7
    // points.
    const Case cases[] = {
        {"filled rectangle", [](Graphics& g, DrawRender&) { g.FillRect(math::Rect<float>(1, 2, 3, 4)); },
         {"DrawIndexed 3 2 0 2 0 4"}},
        {"rectangle outline", [](Graphics& g, DrawRender&) { g.DrawRect(math::Rect<float>(1, 2, 3, 4)); },
         {"Draw 2 0 4"}},
        {"line", [](Graphics& g, DrawRender&) { g.DrawLine(math::Point2<float>(0, 0), math::Point2<float>(5, 5)); },
         {"Draw 1 0 1"}},
        {"3D line", [](Graphics& g, DrawRender&) { g.DrawLine(math::Point3(0, 0, 1), math::Point3(5, 5, 2)); },
         {"Draw 1 0 1"}},
        {"two lines merge", [](Graphics& g, DrawRender&) {
             // Separate lines can share a call because each pair of vertices stands alone.
             g.DrawLine(math::Point2<float>(0, 0), math::Point2<float>(5, 5));
             g.DrawLine(math::Point2<float>(5, 5), math::Point2<float>(9, 0));
         },
         {"Draw 1 0 2"}},
        {"two outlines never merge", [](Graphics& g, DrawRender&) {
             // A closed triangle outline takes 3 + 1 = 4 vertices, so the second starts at 4.
             // Joined into one line strip, the two would gain a stray line between them.
             g.DrawConvexPolygon(TRIANGLE, 3);
             g.DrawConvexPolygon(TRIANGLE, 3);
         },
         {"Draw 2 0 3", "Draw 2 4 3"}},
        {"polygon outline", [](Graphics& g, DrawRender&) { g.DrawConvexPolygon(TRIANGLE, 3); }, {"Draw 2 0 3"}},
        {"filled polygon", [](Graphics& g, DrawRender&) { g.FillConvexPolygon(TRIANGLE, 3); }, {"Draw 5 0 1"}},
        {"fan of 7", [](Graphics& g, DrawRender& r) { CustomDraw(g, r, PRIMITIVE_TRIANGLE_FAN, 7); },
         {"Draw 5 0 5"}},
        {"7 as a line list", [](Graphics& g, DrawRender& r) { CustomDraw(g, r, PRIMITIVE_LINE_LIST, 7); },
         {"Draw 1 0 3"}},
        {"7 as a strip", [](Graphics& g, DrawRender& r) { CustomDraw(g, r, PRIMITIVE_TRIANGLE_STRIP, 7); },
         {"Draw 4 0 5"}},
        {"7 as points", [](Graphics& g, DrawRender& r) { CustomDraw(g, r, PRIMITIVE_POINT_LIST, 7); },
         {"Draw 0 0 7"}},
        // Fewer vertices than one primitive take draw nothing.
        {"empty outline", [](Graphics& g, DrawRender&) { g.DrawConvexPolygon(TRIANGLE, 0); }, {}},
        {"fan of two", [](Graphics& g, DrawRender&) { g.FillConvexPolygon(TRIANGLE, 2); }, {}},
        {"strip of two", [](Graphics& g, DrawRender& r) { CustomDraw(g, r, PRIMITIVE_TRIANGLE_STRIP, 2); }, {}},
        {"one vertex as a line list", [](Graphics& g, DrawRender& r) { CustomDraw(g, r, PRIMITIVE_LINE_LIST, 1); },
         {}},
        {"unknown primitive", [](Graphics& g, DrawRender& r) {
             // No primitive type has this value, so no count can be worked out and nothing is
             // drawn.
             CustomDraw(g, r, static_cast<EPrimitiveType>(9), 6);
         },
         {}},
        {"polygon larger than the cache", [](Graphics& g, DrawRender&) {
             // One vertex more than the cache size, so no single piece can hold the polygon.
             const std::vector<math::Point2<float>> many(VERTEXGEOM_CACHE_SIZE + 1);
             g.FillConvexPolygon(many.data(), static_cast<unsigned>(many.size()));
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new renderer for each case keeps the first vertex at 0 whatever ran before.
        DrawRender r;
        EXPECT_EQ(DrawnBy(c.draw, r), c.draws);
    }
}

TEST(GeometryDraw, VerticesInTheContextColour)
{
    DrawRender r;
    DrawnBy(
        [](Graphics& g, DrawRender&) {
            g.DrawRect(math::Rect<float>(1, 2, 3, 4));
            g.FillRect(math::Rect<float>(10, 20, 30, 40));
        },
        r);
    const SVertexGeom* v = r.VerticesGeom();
    // The rectangle is x, y, width, height, so its corners run from (1, 2) to (4, 6), less half a
    // pixel. The fifth vertex repeats the first to close the strip.
    const float outline[5][2] = {{0.5f, 1.5f}, {3.5f, 1.5f}, {3.5f, 5.5f}, {0.5f, 5.5f}, {0.5f, 1.5f}};
    for (unsigned k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(v[k].pos.x, outline[k][0]);
        EXPECT_EQ(v[k].pos.y, outline[k][1]);
        EXPECT_EQ(v[k].pos.z, 0.0f);
        EXPECT_EQ(v[k].diff, PackVertexColor(0.0f, 1.0f, 0.0f, 0.5f));
    }
    // The outline took vertices 0 to 4, so 7 is corner 2 of the filled rectangle: 10 + 30 - 0.5 =
    // 39.5 and 20 + 40 - 0.5 = 59.5.
    EXPECT_EQ(v[7].pos.x, 39.5f);
    EXPECT_EQ(v[7].pos.y, 59.5f);
    // The filled rectangle's indices start at its first vertex, 5.
    const unsigned short expected[6] = {5, 6, 7, 5, 7, 8};
    // The outline is drawn without indices, so the filled rectangle's six are the first in the
    // cache.
    for (unsigned k = 0; k < 6; ++k)
        EXPECT_EQ(r.Indices16()[k], expected[k]);
}

TEST(GeometryDraw, GeometryUsesTheGeometryShader)
{
    DrawRender r;
    DrawnBy([](Graphics& g, DrawRender&) { g.DrawLine(math::Point2<float>(0, 0), math::Point2<float>(1, 1)); }, r);
    const Lines shaders = r.Recorded("Shader");
    // Comparing the whole list also shows that no other shader was set during the frame.
    EXPECT_EQ(shaders, Lines{"Shader geom"});
}
