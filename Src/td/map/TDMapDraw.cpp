// Drawing of the level: the scene assembled every frame into two queues of
// frame entries, sorted by depth and drawn in one pass under the view
// transform, the marks and labels over it, then the level-wide effects; the
// road mask shown while a spell waits for its target; and the developer
// view of the wave schedule.
#include "td/map/TDMap.h"

#include "td/Game.h"
#include "td/MainBoard.h"
#include "td/TMobShader.h"
#include "td/data/LocalStrings.h"
#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDSpritesLayer.h"
#include "td/data/UnitResource.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDLinks.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDParticle.h"
#include "td/map/TDPoints.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDWaveHints.h"
#include "td/screens/HUD.h"
#include "td/units/TDBullets.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDModifier.h"
#include "td/units/TDSpecials.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "GameApplication.h"
#include "math/Transform3D.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/Render.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The number of seconds is appended straight to this text, while the incoming text stands alone
// once fewer than one whole second is left.
constexpr wchar_t kNextWaveKey[] = L"game_nextwave";
constexpr wchar_t kIncomingKey[] = L"game_incoming";
// The road mask's tint in the first episode and in the later ones, and its
// pulse: alpha from kMaskAlpha to twice that, kMaskPulse radians a second.
const render::Color kFirstEpisodeMask(0.804f, 0.75f, 0.171f, 1.0f);
const render::Color kLaterEpisodesMask(0.0f, 0.98f, 1.0f, 1.0f);
// At the middle of the pulse, where the sine is 0, the alpha is 0.5 * 0.2 + 0.2 = 0.3.
constexpr float kMaskAlpha = 0.2f;
// One full pulse takes 2 * pi / 5, about 1.26 seconds of gameTime, which TDMap::update advances by
// gameSpeed * dt, so the pulse stands still at game speed 0.
constexpr float kMaskPulse = 5.0f;
// Brush stamps lie this many pixels of arc apart.
constexpr float kBrushStep = 25.0f;
// Hint labels lie this far beside their marker, and raised markers of the
// bottom edge stack their labels this far apart.
constexpr float kHintLabelGap = 32.0f;
constexpr float kHintLabelRise = 15.0f;
constexpr float kHintLabelSpacing = 25.0f;
constexpr float kHintLabelRightFrom = 600.0f;
// The developer view's range picture is this many pixels across.
constexpr float kRadiusImageSize = 336.0f;
// In the developer view a modifier in this state fades as its duration runs out; the others keep a
// constant alpha.
constexpr int kAreaDamageState = 101;

// The map, in the map's screen states that show the level scene.
bool ShowsLevel(int screenState)
{
    // Decides both whether renderScene runs and whether the button glow is drawn. A screen state
    // not listed here still gets the popups, particles, HUD and windows that render draws
    // regardless.
    switch (screenState) {
    case TDMap::kScreenPlaying:
    case TDMap::kScreenWon:
    case TDMap::kScreenLost:
    case TDMap::kScreenPause:
    case 9:
    case 10:
    case TDMap::kScreenUnlockMessage:
    case 19:
    case TDMap::kScreenCrystalsForMoney: return true;
    default: return false;
    }
}

enum class SceneryLayer
{
    kBackground,
    kSorted,
    kOverlay,
};

// Scenery by the first character of its name: "$" and the spot badges "##"
// are sorted with the units, "^" lies over them, the rest is background.
SceneryLayer LayerOf(const std::wstring& name)
{
    // The badge name must match in full: "##" is sorted, but "##a" falls through to the
    // background. An empty name is background too, which is why name[0] is read only after the
    // empty test.
    if (name == L"##" || (!name.empty() && name[0] == L'$'))
        return SceneryLayer::kSorted;
    if (!name.empty() && name[0] == L'^')
        return SceneryLayer::kOverlay;
    return SceneryLayer::kBackground;
}

// A queue copy of a scenery frame, placed at its rectangle's centre.
TDFrameEntry* PlacedCopy(const TDFrameEntry& frame, float x, float y)
{
    // The caller owns the copy; renderScene queues it and deletes it at the end of the frame. The
    // transform is reset first so that only the given centre places the picture, whatever the
    // scenery frame carried.
    TDFrameEntry* copy = drawCopy(frame);
    copy->transform.Reset();
    copy->transform.Translate(x, y);
    return copy;
}

// Draws one queue entry under the transform already set on the graphics. An emitter takes
// precedence over an image and ignores the entry's own transform, colour and shader. Blending is
// back to alpha on leaving, because the next entry assumes it; the shader is not undone, so each
// image entry chooses either its shader or plain multiply colouring for itself.
void DrawEntry(render::Graphics* g, const TDFrameEntry* e)
{
    if (e->emitter != nullptr) {
        g->DrawParticles(e->emitter);
        g->SetBlend(render::BLEND_ALPHA);
        return;
    }
    if (e->image == nullptr)
        return;
    g->SetColor(e->color);
    if (e->shader != nullptr) {
        g->SetShaderTex(e->shader);
        // Only a TMobShader takes the entry's second colour, so any other shader leaves
        // shaderColor unused.
        if (TMobShader* mob = dynamic_cast<TMobShader*>(e->shader))
            mob->setColor2(math::Point4(e->shaderColor[0], e->shaderColor[1], e->shaderColor[2], e->shaderColor[3]));
    } else {
        g->SetColorizeType(render::COLORIZE_MULTIPLY);
    }
    if (e->additive)
        g->SetBlend(render::BLEND_ADDITIVE);
    {
        // The inner block ends the draw object's life before the blend mode is switched back
        // below.
        auto draw = g->DrawImage(e->image);
        draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
        draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
        draw->mFlipX = e->flipX;
        draw.Transform(e->transform);
    }
    if (e->additive)
        g->SetBlend(render::BLEND_ALPHA);
}

void DrawEmitter(render::Graphics* g, render::ParticleEmitter* emitter)
{
    if (emitter != nullptr)
        g->DrawParticles(emitter);
}

// The first frame of the root group of the enemy's unit; null without one.
const TDFrameEntry* RootFrame(const TDEnemy* enemy)
{
    const TDUnitProto* proto = enemy->getCurrentUpgrade();
    if (proto == nullptr || proto->resource == nullptr)
        return nullptr;
    const std::vector<TDFrameEntry*>* root = proto->resource->getGroup(UnitResource::kRootGroup);
    return root != nullptr && !root->empty() ? root->front() : nullptr;
}

} // namespace

// Strictly less, as std::sort requires: smaller y comes first, so what stands lower on the screen
// is drawn later and covers what is behind it. Entries of equal sortY have no guaranteed order
// among themselves.
bool compareFrameY(const TDFrameEntry* a, const TDFrameEntry* b)
{
    return a->sortY < b->sortY;
}

// Draws one frame from bottom to top: the scene, popups and sprites, pickups and particles, the
// HUD, the tower menu with the build and top effects, the spell target, and last the upper
// windows. The transform switches between the view, for things placed in map coordinates, and the
// one found on entry.
void TDMap::render(render::Graphics* graphics)
{
    // A ring that has faded out goes at the next drawing.
    if (towerMenu != nullptr && !towerMenu->visible) {
        delete towerMenu;
        towerMenu = nullptr;
    }
    if (!resourcesLoaded || graphics == nullptr)
        return;
    // Rebuilds only a mask that already exists, and does so before any transform is set here,
    // since the rebuild draws into its own target.
    if (roadMask != nullptr && roadMaskDirty)
        prepareSpellTarget();

    // A map point p lands at p * viewScale + viewOffset: with scale 0.5 and offset 10, x = 200 is
    // drawn at 110. The hint labels in renderScene do this sum by hand and must stay in step with
    // it.
    math::Transform3D view;
    view.Scale(viewScale, viewScale, 1.0f);
    view.Translate(viewOffset.x, viewOffset.y, 0.0f);
    // The graphics holds only a pointer to the transform, and view is a local, so the remembered
    // pointer must be back in place before this method returns.
    const math::Transform3D* remembered = graphics->mTransform;

    if (ShowsLevel(screenState))
        renderScene(graphics, &view, remembered);

    // The level-wide parts, on every screen.
    graphics->mTransform = &view;
    if (popups != nullptr)
        popups->render(graphics);
    if (spritesLayer != nullptr)
        spritesLayer->render(graphics);
    graphics->mTransform = remembered;
    if (pickups != nullptr)
        pickups->render(graphics);
    for (TDParticle* particle : particles)
        particle->render(graphics);
    // Drawing particles can leave another blend mode behind, and the HUD expects alpha.
    graphics->SetBlend(render::BLEND_ALPHA);
    if (hud != nullptr) {
        hud->render(graphics);
        // Window layer 0 goes under the tower menu and the effects, layer 1 over them.
        hud->renderWindows(graphics, 0);
    }
    graphics->mTransform = &view;
    if (towerMenu != nullptr)
        towerMenu->render(graphics);
    for (render::ParticleEmitter* effect : buildEffects)
        DrawEmitter(graphics, effect);
    for (TDEmitterWrapper* effect : topEffects)
        DrawEmitter(graphics, effect->emitter);
    graphics->mTransform = remembered;
    if (armedSpell != nullptr)
        DrawEmitter(graphics, spellTargetEmitter);
    if (ShowsLevel(screenState))
        DrawEmitter(graphics, buttonGlowEmitter);
    if (hud != nullptr)
        hud->renderWindows(graphics, 1);
    if (showTargetLines)
        renderWavesData(graphics, waveSet);
}

// Builds the frame's draw queue, draws it in one pass under the view, adds marks and labels, and
// then frees the queue. The order of the steps is the depth order: only what is queued before the
// sort is sorted by y, and everything inserted later is placed by hand at the front or the back.
void TDMap::renderScene(render::Graphics* graphics, const math::Transform3D* view, const math::Transform3D* remembered)
{
    graphics->SetBlend(render::BLEND_ALPHA);
    // Units go first so that whatever they queue takes part in the sort below.
    if (waveSet != nullptr)
        for (TDEnemy* enemy : waveSet->enemies)
            enemy->render(graphics);
    for (TDTower* tower : towers)
        tower->render(graphics);

    for (TDEmitterWrapper* effect : queuedEffects) {
        if (effect->emitter == nullptr)
            continue;
        // The entry carries the emitter's y as its depth, so smoke or fire passes behind and in
        // front of units like any picture.
        TDFrameEntry* entry = new TDFrameEntry;
        entry->emitter = effect->emitter;
        const math::Point2<float> at = effect->emitter->GetPosition();
        entry->sortY = at.y;
        entry->transform.Translate(at.x, at.y);
        drawQueue.push_back(entry);
    }
    const std::vector<TDFrameEntry*> noScenery;
    const std::vector<TDFrameEntry*>& scenery = mapImage != nullptr ? mapImage->frames : noScenery;
    for (const TDFrameEntry* frame : scenery)
        if (frame->visible && LayerOf(frame->name) == SceneryLayer::kSorted)
            drawQueue.push_back(PlacedCopy(*frame, frame->rect.x + frame->rect.width / 2.0f,
                                           frame->rect.y + frame->rect.height / 2.0f));

    std::sort(drawQueue.begin(), drawQueue.end(), compareFrameY);
    std::sort(topDrawQueue.begin(), topDrawQueue.end(), compareFrameY);

    // Inserted at the front after the sort, the mask needs no sortY. The background loop then puts
    // its frames ahead of it, so the mask ends up over the ground and under the units.
    if (roadMask != nullptr && armedSpell != nullptr) {
        TDFrameEntry* mask = new TDFrameEntry;
        mask->image = roadMask;
        // The mask image is centred here. Its height offset is applied now, while
        // prepareSpellTarget has already applied the horizontal one.
        mask->transform.Translate(512.0f, 384.0f - screenRect.y);
        mask->additive = true;
        mask->color = episodeIndex != 0 ? kLaterEpisodesMask : kFirstEpisodeMask;
        mask->color.a = (std::sin(kMaskPulse * gameTime) + 1.0f) * 0.5f * kMaskAlpha + kMaskAlpha;
        drawQueue.insert(drawQueue.begin(), mask);
    }
    // Overlays after the sorted scene; background before everything, so in
    // the reverse of the list's order.
    for (const TDFrameEntry* frame : scenery) {
        if (!frame->visible)
            continue;
        const SceneryLayer layer = LayerOf(frame->name);
        if (layer == SceneryLayer::kSorted)
            continue;
        TDFrameEntry* copy =
            PlacedCopy(*frame, frame->rect.x + frame->rect.width / 2.0f, frame->rect.y + frame->rect.height / 2.0f);
        // Inserting at the front turns the order round: background frames A, B become B, A in the
        // queue, so A is drawn last and covers B. Overlays are appended and keep the list's order.
        if (layer == SceneryLayer::kOverlay)
            drawQueue.push_back(copy);
        else
            drawQueue.insert(drawQueue.begin(), copy);
    }
    if (waveHints != nullptr) {
        for (const TDFrameEntry* marker : waveHints->markers) {
            const math::Rect<float>& r = marker->rect;
            // r.x is the marker's outer edge, so the picture extends towards the middle. At width
            // 60, a marker at 10 on the left side is centred at 40, and one at 1000 on the right
            // side at 970.
            const float x = r.x <= TDWaveHints::kMiddleX ? r.x + r.width / 2.0f : r.x - r.width / 2.0f;
            // Near the bottom edge raised by half its width: the marker is
            // square.
            const float y = r.y > TDWaveHints::kLowAnchorY ? r.y - r.width / 2.0f : r.y;
            drawQueue.push_back(PlacedCopy(*marker, x, y));
        }
    }
    // Appended last, the top entries cover even the wave markers. From here on drawQueue holds
    // each entry of the frame, which is why the clean-up deletes through it alone.
    drawQueue.insert(drawQueue.end(), topDrawQueue.begin(), topDrawQueue.end());

    graphics->mTransform = view;
    for (const TDFrameEntry* entry : drawQueue)
        DrawEntry(graphics, entry);
    for (TDEmitterWrapper* effect : ambientEffects)
        DrawEmitter(graphics, effect->emitter);

    // The last entry of the pass may have left its shader set, so plain colouring is restored for
    // the drawing that follows.
    graphics->SetColorizeType(render::COLORIZE_MULTIPLY);
    graphics->mTransform = remembered;
    if (waveSet != nullptr)
        for (TDEnemy* enemy : waveSet->enemies)
            enemy->postRender(graphics);
    graphics->SetColor(render::Color::White);
    for (TDTower* tower : towers)
        tower->postRender(graphics);

    if (selectedEnemy != nullptr && enemyMarker != nullptr) {
        const TDFrameEntry* root = RootFrame(selectedEnemy);
        // Lifts the marker by the root frame's y, and by nothing if the unit has no such frame: at
        // drawPos.y = 300 and rect.y = 40 it sits at 260.
        const float rise = root != nullptr ? root->rect.y : 0.0f;
        graphics->mTransform = view;
        enemyMarker->render(graphics, math::Point2<float>(selectedEnemy->drawPos.x, selectedEnemy->drawPos.y - rise),
                            0.0f);
        graphics->mTransform = remembered;
    }

    if (waveHints != nullptr && waveSet != nullptr && !waveHints->markers.empty()) {
        // Truncated to whole seconds: 3.9 shows 3, and anything under one second gives 0 and
        // switches to the incoming text.
        const int d = static_cast<int>(waveHints->nextWaveTime - waveSet->waveTime);
        LocalStrings* strings = LocalStrings::Instance();
        const std::wstring text =
            d != 0 ? strings->getString(kNextWaveKey) + std::to_wstring(d) : strings->getString(kIncomingKey);
        // Without the game window's font the labels use whichever font is already set.
        if (Game::mGame != nullptr && Game::mGame->mGameWindow != nullptr && Game::mGame->mGameWindow->mFont42_3)
            graphics->mFont = Game::mGame->mGameWindow->mFont42_3.Get();
        graphics->SetColor(render::Color::White);
        for (size_t i = 0; i < waveHints->markers.size(); ++i) {
            const math::Rect<float>& r = waveHints->markers[i]->rect;
            // Each bottom label rises by its index among all markers, so neighbours do not
            // overlap: at height 60 the label with index 1 moves by -15 - 60 - 25 = -100.
            const float dy = r.y > TDWaveHints::kLowAnchorY
                                 ? -kHintLabelRise - r.height - kHintLabelSpacing * static_cast<float>(i)
                                 : 0.0f;
            const bool left = r.x <= kHintLabelRightFrom;
            // Worked out by hand because the view transform is off here, which moves the label
            // with the map but leaves its text unscaled. The gap counts from the marker's centre:
            // r.x = 100 and width 60 give 100 + 30 + 32 = 162 before scaling.
            const float x = left ? viewOffset.x + (r.x + r.width / 2.0f + kHintLabelGap) * viewScale
                                 : viewOffset.x + (r.x - r.width / 2.0f - kHintLabelGap) * viewScale;
            const float y = viewOffset.y + (r.y + dy) * viewScale;
            auto label = graphics->WriteString(text);
            label->mAlignX = left ? render::DrawTextParam::ALIGN_START : render::DrawTextParam::ALIGN_END;
            label->mAlignY = render::DrawTextParam::ALIGN_CENTER;
            label.Translate2D(x, y);
        }
    }

    if (showEnemyHealth && radiusImage != nullptr) {
        for (const TDModifier* modifier : mapModifiers) {
            // Fades from 1 to 0 over the duration: 2 seconds into 8 gives 0.75. The test for a
            // positive duration also keeps the division from meeting zero.
            const float alpha = modifier->modifierState == kAreaDamageState && modifier->duration > 0.0f
                                    ? 1.0f - modifier->totalTime / modifier->duration
                                    : 0.5f;
            graphics->SetColor(1.0f, 0.0f, 0.0f, alpha);
            auto area = graphics->DrawImage(radiusImage);
            area->mAlignX = render::DrawImageParam::ALIGN_CENTER;
            area->mAlignY = render::DrawImageParam::ALIGN_CENTER;
            // A diameter of 168 scales the 336 pixel picture by 0.5.
            area.Scale2D(modifier->areaDiameter / kRadiusImageSize).Translate2D(modifier->center.x, modifier->center.y);
        }
        graphics->SetColor(render::Color::White);
        for (TDTower* tower : towers) {
            const TDUnitProto* level = tower->getCurrentUpgrade(-1);
            const float s = level != nullptr ? level->r / kRadiusImageSize : 0.0f;
            auto ring = graphics->DrawImage(radiusImage);
            ring->mAlignX = render::DrawImageParam::ALIGN_CENTER;
            ring->mAlignY = render::DrawImageParam::ALIGN_CENTER;
            ring.Scale2D(s).Translate2D(tower->towerPos.x, tower->towerPos.y);
        }
    }

    // The queues live for one frame. topDrawQueue is only cleared, because its pointers were
    // appended to drawQueue and deleting them there as well would free them twice.
    for (TDFrameEntry* entry : drawQueue)
        delete entry;
    drawQueue.clear();
    topDrawQueue.clear();
    graphics->SetColor(render::Color::White);
    graphics->mTransform = view;
    if (bulletSet != nullptr)
        bulletSet->render(graphics);
    graphics->mTransform = remembered;
}

// Paints the roads into an off-screen image the size of the view rectangle. Afterwards roadMask is
// either a finished mask or null, and with null renderScene shows none and render does not ask
// again.
void TDMap::prepareSpellTarget()
{
    delete roadMask;
    roadMask = nullptr;
    const framework::GameApplication* app = framework::GameApplication::mInstance;
    if (app == nullptr)
        return;
    screenRect = app->mViewRect;
    // Cleared before the checks below, so a failed attempt is not marked for repetition.
    roadMaskDirty = false;
    const unsigned width = static_cast<unsigned>(screenRect.width);
    const unsigned height = static_cast<unsigned>(screenRect.height);
    if (app->mRender == nullptr || width == 0 || height == 0 || roadBrush == nullptr)
        return;
    // A result other than 0 means failure; the pointer is then reset so that no half-made image is
    // drawn.
    if (app->mRender->CreateRenderTargetImage(width, height, roadMask, true) != 0) {
        delete roadMask;
        roadMask = nullptr;
        return;
    }
    render::Graphics graphics(roadMask);
    // Starts fully transparent and black, so places without a stamp add nothing when the mask is
    // blended additively.
    graphics.Clear(render::CLEAR_COLOR, render::Color(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    graphics.SetColor(render::Color::White);
    math::Transform3D shift;
    shift.Translate(-screenRect.x, 0.0f, 0.0f);
    graphics.mTransform = &shift;
    if (linkSet != nullptr)
        for (TDLink* link : linkSet->links)
            renderCurve3(link, &graphics, roadBrush);
    // The stamps are flushed while shift is still set. The pointer is then dropped because shift,
    // declared after graphics, is destroyed before it.
    graphics.Flush();
    graphics.mTransform = nullptr;
}

// Stamps the brush along the link's quadratic curve, starting at its first point. findT2 returns 1
// when less than a full step remains, which ends the loop without a stamp at the end. A straight
// link of 90 pixels with its anchor in the middle gets stamps near 0, 25, 50 and 75.
void TDMap::renderCurve3(TDLink* link, render::Graphics* graphics, render::Image* image)
{
    const TDPoint* start = pointSet != nullptr && link != nullptr ? pointSet->getPoint(link->sid) : nullptr;
    const TDPoint* end = pointSet != nullptr && link != nullptr ? pointSet->getPoint(link->eid) : nullptr;
    if (start == nullptr || end == nullptr || graphics == nullptr || image == nullptr)
        return;
    float t = 0.0f;
    while (t < 1.0f) {
        const float u = 1.0f - t;
        // The weights of start, anchor and end always sum to 1; at t = 0.5 they are 0.25, 0.5 and
        // 0.25.
        const float x = u * u * start->x + 2.0f * t * u * link->anchorX + t * t * end->x;
        const float y = u * u * start->y + 2.0f * t * u * link->anchorY + t * t * end->y;
        auto stamp = graphics->DrawImage(image);
        stamp->mAlignX = render::DrawImageParam::ALIGN_CENTER;
        stamp->mAlignY = render::DrawImageParam::ALIGN_CENTER;
        stamp.Translate2D(x, y);
        const float next = findT2(link, t, kBrushStep, 0.0f);
        // A walk that does not move on ends the stamping.
        if (!(next > t))
            break;
        t = next;
    }
}

// Writes one row per wave, 20 units apart, listing each mob's state and the seconds until it is
// due. A wave without mobs still takes up its row.
void TDMap::renderWavesData(render::Graphics* graphics, TDWaves* waves)
{
    if (graphics == nullptr || waves == nullptr)
        return;
    for (size_t i = 0; i < waves->waves.size(); ++i) {
        const TDWaveProto* wave = waves->waves[i];
        std::wstring line;
        for (const TDMobRec* mob : wave->mobs) {
            const float at =
                waves->wavesTimeout * static_cast<float>(i) + wave->timeout + mob->x / 45.0f - waves->waveTime + 0.5f;
            line += std::to_wstring(mob->mobState) + L"(" + std::to_wstring(static_cast<int>(at)) + L"), ";
        }
        graphics->WriteString(line).Translate2D(0.0f, 20.0f * static_cast<float>(i));
    }
}
