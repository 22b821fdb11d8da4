/*
 * Steps one emitter through the runtime, draws it into a cell-sized render target at each sampling
 * time, reads the pixels back and copies them into a wide RGB strip. The simulation carries on
 * from one frame to the next on a single clock, so the frames have to be made in order. The same
 * target serves every frame, so a cell is read back before the next one is cleared. The cross and
 * the dividing lines are added during the copy and are not part of what OpenGL draws.
 */
#include "Strip.h"

#include <algorithm>
#include <cstdlib>

#include "render/Graphics.h"
#include "render/Image.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/OpenGL/TextureOSX.h"
#include "render/ParticleEmitter.h"

namespace {

constexpr double kMinSpan = 100.0;   // ms
constexpr double kMaxSpan = 10000.0; // ms
// The emitter's position is marked under the particles by a small cross,
// and frames are parted by a line, both a little lighter than the background.
constexpr int kMarkArm = 3;
constexpr int kMarkLift = 48;
constexpr int kSeparatorLift = 24;

// Stops at white instead of wrapping: 240 lifted by 48 gives 255, not 32.
unsigned char Lift(unsigned char c, int by)
{
    return static_cast<unsigned char>(std::min(255, c + by));
}

} // namespace

// Adds the longest possible life to the duration, so that particles born at the very end are
// covered. A duration of 500 with a life of 300 and a variation of 200 gives 1000 ms. Without
// particle types the life counts as 0.
double DefaultSpan(const particles::EmitterDefinition& definition)
{
    double life = 0.0;
    for (const particles::ParticleTypeDefinition& t : definition.types)
        life = std::max(life, t.life + t.lifeVariation);
    return std::clamp(definition.duration + life, kMinSpan, kMaxSpan);
}

bool RenderStrip(render::RenderTargetImage& target, particles::EmitterHandle handle,
                 const particles::EmitterDefinition& definition, const StripOptions& options, Strip& out)
{
    particles::Runtime& runtime = particles::GetRuntime();
    const int cw = options.cellWidth;
    const int ch = options.cellHeight;
    out.width = cw * options.frames;
    out.height = ch;
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    out.times.clear();
    out.drewSomething = false;
    const double span = options.span > 0.0 ? options.span : DefaultSpan(definition);
    const float x0 = options.hasOrigin ? options.originX : 0.5f * cw;
    const float y0 = options.hasOrigin ? options.originY : 0.5f * ch;

    // The front end's emitter over the runtime's; it unloads the handle.
    render::ParticleEmitter emitter(handle);
    runtime.SetRandomMode(handle, false);
    runtime.SetEmitterDirection(handle, &options.direction);
    runtime.SetEmitterPositionMode(handle, options.positionMode);
    const float start[2] = {x0, y0};
    runtime.SetEmitterPosition(handle, start);
    emitter.SetState(render::ParticleEmitter::STATE_PLAYING);

    // At least 1 ms, so that the loop below advances even if the update time is 0.
    const double step = std::max(1.0, runtime.GetUpdateTime(handle));
    double t = 0.0;
    std::vector<unsigned char> cell(static_cast<size_t>(cw) * ch * 4);
    const GLuint framebuffer = render::RenderOSX::CastTexture(target.GetTexture())->GetFramebuffer();
    for (int k = 0; k < options.frames; ++k) {
        // With a span of 800 ms and 8 frames the times are 50, 150 and so on up to 750.
        const double until = span * (k + 0.5) / options.frames;
        while (emitter.GetState() != render::ParticleEmitter::STATE_STOPPED && t < until) {
            // The last step is cut short to land exactly on the frame's time.
            const double dt = std::min(step, until - t);
            // The position belongs to the end of the step. As the last frame lies half a share
            // before the end of the span, 8 frames show at most 15/16 of the travel.
            const double f = (t + dt) / span;
            const float at[2] = {x0 + static_cast<float>(options.moveX * f), y0 + static_cast<float>(options.moveY * f)};
            if (options.moveX != 0.0f || options.moveY != 0.0f)
                runtime.SetEmitterPosition(handle, at);
            // Once stopped, the emitter is not updated again, but the remaining frames are still
            // drawn, so the strip keeps its full width.
            if (!runtime.Update(handle, dt))
                emitter.SetState(render::ParticleEmitter::STATE_STOPPED);
            t += dt;
        }
        out.times.push_back(until);
        {
            // The inner block ends the Graphics object before the pixels are read back.
            render::Graphics g(&target);
            const unsigned char* bg = options.background;
            g.Clear(render::CLEAR_COLOR, render::Color(bg[0] / 255.0f, bg[1] / 255.0f, bg[2] / 255.0f, 1.0f), 1.0f, 0);
            g.DrawParticles(&emitter);
        }
        // Render targets are drawn y up: engine row y is framebuffer row y.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, cell.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (glGetError() != GL_NO_ERROR)
            return false;

        float where[2] = {x0, y0};
        runtime.GetEmitterPosition(handle, where);
        // The cross follows the position the runtime reports, so it moves with a travelling
        // emitter.
        const int mx = static_cast<int>(where[0]);
        const int my = static_cast<int>(where[1]);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const unsigned char* c = &cell[(static_cast<size_t>(y) * cw + x) * 4];
                unsigned char* o = &out.rgb[(static_cast<size_t>(y) * out.width + k * cw + x) * 3];
                // Untouched pixels are recognised by colour alone. A pixel that differs from the
                // background counts as drawn and is not covered by the cross.
                const bool plain = c[0] == options.background[0] && c[1] == options.background[1] &&
                                   c[2] == options.background[2];
                out.drewSomething = out.drewSomething || !plain;
                const bool mark = plain && ((y == my && std::abs(x - mx) <= kMarkArm) ||
                                            (x == mx && std::abs(y - my) <= kMarkArm));
                // Takes the first column of every cell but the first, over particles too. The
                // strip thus needs no extra width.
                const bool separator = k > 0 && x == 0;
                for (int i = 0; i < 3; ++i)
                    o[i] = separator ? Lift(options.background[i], kSeparatorLift)
                                     : mark ? Lift(options.background[i], kMarkLift) : c[i];
            }
    }
    return true;
}
