/*
 * Exercises the GL view against a real SDL window: handing the view to app::SetContentView gives
 * it a context, and GL and SDL state is then read back to see what placing and resizing left
 * behind. The last two tests never place their view, so they cover its calls without a context and
 * its cursor bookkeeping.
 */
#include "render/OpenGL/MacGLView.h"
#include "render/OpenGL/GLSupport.h"

#include "GLTestWindow.h"

#include "render/OpenGL/GLHeaders.h"
#include <gtest/gtest.h>

namespace {

// Asks for a double buffer and nothing more, which is why the first test expects depth and stencil
// sizes of 0. kPFAEnd closes the list.
const int kDoubleBuffered[] = {MacGLView::kPFADoubleBuffer, MacGLView::kPFAEnd};

class MacGLViewTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs GL calls without a
    // window.
    void SetUp() override { ASSERT_TRUE(mWindow.IsOpen()) << SDL_GetError(); }

    GLTestWindow mWindow;
};

TEST_F(MacGLViewTest, PlacingTheViewMakesACompatibilityContextWithShadersAndObjects)
{
    MacGLView* owned = new MacGLView(math::Rect<float>(0, 0, 1024, 768), kDoubleBuffered);
    MacGLView& view = *owned;
    EXPECT_FALSE(view.HasContext());
    app::SetContentView(mWindow.AsAppWindow(), owned);
    EXPECT_EQ(owned, mWindow.mView);
    ASSERT_TRUE(view.HasContext()) << SDL_GetError();

    const render::GLSupport support = render::GLSupport::Query();
    EXPECT_TRUE(support.IsEnough()) << support.Describe();
    EXPECT_TRUE(support.Describe().empty());

    int doubleBuffer = 0;
    // Starts at -1 so that a query that writes nothing can't pass for the expected 0.
    int depth = -1;
    int stencil = -1;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_EQ(1, doubleBuffer);
    EXPECT_EQ(0, depth);
    EXPECT_EQ(0, stencil);

    // reshape: the viewport covers the window's drawable.
    EXPECT_EQ(math::Rect<float>(0, 0, 1024, 768), view.GetFrame());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(0, viewport[0]);
    EXPECT_EQ(0, viewport[1]);
    EXPECT_EQ(1024, viewport[2]);
    EXPECT_EQ(768, viewport[3]);
}

TEST_F(MacGLViewTest, ReshapeClearsTheWholeWindowWhateverWasBound)
{
    MacGLView* view = new MacGLView(math::Rect<float>(0, 0, 64, 64), kDoubleBuffered);
    app::SetContentView(mWindow.AsAppWindow(), view);
    ASSERT_TRUE(view->HasContext());
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glEnable(GL_SCISSOR_TEST);
    // A clear obeys the scissor box and goes to the bound framebuffer, so with this state left in
    // force it would miss nearly all of the window.
    glScissor(0, 0, 1, 1);

    view->WindowResized();
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    glDeleteFramebuffers(1, &fbo);
}

TEST_F(MacGLViewTest, WithoutAContextNothingIsCurrentAndSupportIsNone)
{
    MacGLView view(math::Rect<float>(0, 0, 64, 64), kDoubleBuffered);
    EXPECT_FALSE(view.MakeCurrent());
    view.FlushDrawable();
    view.reshape();
    // Releases whatever context is current on this thread, so the query below really runs without
    // one.
    SDL_GL_MakeCurrent(mWindow.GetNative(), nullptr);
    EXPECT_FALSE(render::GLSupport::Query().IsEnough());
}

TEST_F(MacGLViewTest, HiddenCursorStaysBalancedOverRepeatedEnterEvents)
{
    MacGLView view(math::Rect<float>(0, 0, 64, 64), kDoubleBuffered);
    view.mouseEntered();
    EXPECT_TRUE(view.IsMouseOver());
    EXPECT_FALSE(view.IsCursorHidden()) << "cursors are shown until the window asks otherwise";

    view.showCursors(false);
    EXPECT_TRUE(view.IsCursorHidden());
    // Three enters are answered by a single exit below. Hiding once per enter and showing once per
    // exit would leave the cursor hidden.
    view.mouseEntered();
    view.mouseEntered();
    EXPECT_TRUE(view.IsCursorHidden());
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));

    view.mouseExited();
    EXPECT_FALSE(view.IsMouseOver());
    EXPECT_FALSE(view.IsCursorHidden());
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));

    // Outside the view a change of choice touches nothing.
    view.showCursors(true);
    view.showCursors(false);
    EXPECT_FALSE(view.IsCursorHidden());
    EXPECT_EQ(0, view.getFrameForTime());
}

} // namespace
