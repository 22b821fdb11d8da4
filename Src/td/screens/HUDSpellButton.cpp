/*
 * Draws a spell's button and runs its cooldown as a small cycle. cast() sets state to 1 and loads
 * timer, update() counts timer down while state is not 0, and resetCD() returns state to 0 and
 * starts the glint. Rendering, hit testing and casting look the spell's record up afresh through
 * spell(), so without a map or record nothing is drawn or hit. Drawing and hit testing share the
 * factor from fit(), which keeps the clickable area on the unhovered picture.
 */
#include "td/screens/HUDSpellButton.h"

#include "GameWindow.h"
#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/map/TDMap.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDSpells.h"
#include "td/units/TDUnitProto.h"

#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <memory>
#include <string>

const char* const HUDSpellButton::kGlintEffect = "blik_6";

namespace {

// The cooldown of the library's own prototype, before upgrades; 0 when the
// prototype is missing.
float LibraryCooldown(int protoId)
{
    const TDMap* map = td::CurrentMap();
    const TDUnitProto* proto = map != nullptr && map->dataLib != nullptr ? map->dataLib->getProto(protoId) : nullptr;
    return proto != nullptr ? proto->cooldown : 0.0f;
}

} // namespace

HUDSpellButton::HUDSpellButton(int spellIndex_) : spellIndex(spellIndex_) {}

HUDSpellButton::~HUDSpellButton()
{
    delete glint;
}

TDSpellProto* HUDSpellButton::spell() const
{
    const TDMap* map = td::CurrentMap();
    return map != nullptr && map->spellSet != nullptr ? map->spellSet->getSpell(spellIndex) : nullptr;
}

// A picture 140 pixels wide gives 0.5. A result above 0 also proves that the record and its image
// exist, which isOver() relies on.
float HUDSpellButton::fit() const
{
    const TDSpellProto* record = spell();
    if (record == nullptr || record->image == nullptr || record->image->GetWidth() <= 0)
        return 0.0f;
    return kIconWidth / static_cast<float>(record->image->GetWidth());
}

void HUDSpellButton::render(render::Graphics* graphics)
{
    const TDSpellProto* record = spell();
    if (graphics == nullptr || record == nullptr || record->image == nullptr)
        return;
    const float f = fit();
    const TDMap* map = td::CurrentMap();
    render::Image* picture = record->image;
    // With no tower standing the dimmed picture replaces the normal one even when the spell is
    // ready. If that image is null the button's picture is left out, but the rest of render()
    // still runs.
    if (spellIndex == kTowerSpellIndex && map != nullptr && map->towers.empty())
        picture = record->cooldownImage;
    if (picture != nullptr) {
        math::Transform2D place;
        // Scaling comes before the move, so hovering resizes the picture about its centre. The
        // cover below uses f alone and does not follow the hover.
        place.Scale(hoverScale * f, hoverScale * f);
        place.Translate(position.x, position.y);
        auto draw = graphics->DrawImage(picture);
        draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
        draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
        draw.Transform(place);
    }

    render::Image* cover = record->cooldownImage;
    if (timer > 0.0f && cover != nullptr) {
        // The cover's height follows what is left of the library's own
        // cooldown; without one (or past it) it covers the whole picture.
        const float full = LibraryCooldown(record->protoId);
        // timer starts from the upgraded cooldown but is measured against the library's. With 20
        // seconds in the library and 15 after upgrades, the cover starts at 0.75 of its height; a
        // longer cooldown is capped at 1.
        float fraction = full > 0.0f ? timer / full : 1.0f;
        if (fraction > 1.0f)
            fraction = 1.0f;
        const float left = position.x - static_cast<float>(record->image->GetWidth()) * f * 0.5f;
        const float top = position.y - static_cast<float>(record->image->GetHeight()) * f * 0.5f;
        const float coverWidth = static_cast<float>(cover->GetWidth());
        const float coverHeight = static_cast<float>(cover->GetHeight());
        // Source and destination heights are cut by the same fraction, so the cover retreats
        // upwards without being squashed.
        graphics->DrawImageDst(cover, math::Rect<float>(0.0f, 0.0f, coverWidth, coverHeight * fraction),
                               math::Rect<float>(left, top, coverWidth * f, coverHeight * fraction * f));

        if (GameWindow* board = td::CurrentBoard(); board != nullptr && board->mFont32_2)
            graphics->mFont = board->mFont32_2.Get();
        // Adding 1 before truncating keeps 0 from showing while time is left: 4.2 reads 5 and 0.3
        // reads 1.
        const std::wstring seconds = std::to_wstring(static_cast<int>(timer + 1.0f));
        math::Transform2D place;
        // The number is centred on the cover's full height, so it stays put as the cover shrinks.
        place.Translate(left + coverWidth * f * 0.5f, top + coverHeight * f * 0.5f);
        auto draw = graphics->WriteString(seconds);
        draw->mAlignX = render::DrawTextParam::ALIGN_CENTER;
        draw->mAlignY = render::DrawTextParam::ALIGN_CENTER;
        draw.Transform(place);
    }

    if (glint != nullptr)
        graphics->DrawParticles(glint);
}

void HUDSpellButton::update(float dt)
{
    if (state != 0) {
        const TDMap* map = td::CurrentMap();
        // At game speed 2 a step of 0.1 takes 0.2 off the timer; at speed 0, or without a map, the
        // cooldown stands still.
        timer -= (map != nullptr ? map->gameSpeed : 0.0f) * dt;
        if (timer <= 0.0f)
            resetCD();
    }
    stepHoverScale(dt);
    if (glint != nullptr) {
        glint->Update(dt);
        // A stopped glint is freed here, so the next resetCD() creates a new one.
        if (glint->GetState() == render::ParticleEmitter::STATE_STOPPED) {
            delete glint;
            glint = nullptr;
        }
    }
}

bool HUDSpellButton::isOver(int x, int y)
{
    const TDSpellProto* record = spell();
    const float f = fit();
    if (record == nullptr || f <= 0.0f)
        return false;
    const float halfWidth = static_cast<float>(record->image->GetWidth()) * f * 0.5f;
    const float halfHeight = static_cast<float>(record->image->GetHeight()) * f * 0.5f;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return position.x - halfWidth <= fx && fx <= position.x + halfWidth && position.y - halfHeight <= fy &&
           fy <= position.y + halfHeight;
}

bool HUDSpellButton::isClick(int x, int y)
{
    return state != 1 && isOver(x, y);
}

void HUDSpellButton::mouseMove(int x, int y)
{
    hovered = isOver(x, y) ? 1 : 0;
}

// Without a record or upgraded prototype the timer is 0, so the next update() makes the spell
// ready again at once.
void HUDSpellButton::cast()
{
    state = 1;
    const TDSpellProto* record = spell();
    // getUpgraded() hands over a prototype that is owned here; only its cooldown is kept.
    std::unique_ptr<TDUnitProto> upgraded(record != nullptr ? TDUnitProto::getUpgraded(record->protoId) : nullptr);
    timer = upgraded != nullptr ? upgraded->cooldown : 0.0f;
}

void HUDSpellButton::resetCD()
{
    state = 0;
    timer = 0.0f;
    // A glint still playing is reused and set playing again, so there is at most one emitter to
    // own.
    if (glint == nullptr)
        glint = render::ParticleSystem::Instance()->CreateEmitter(kGlintEffect);
    if (glint == nullptr)
        return;
    glint->SetPosition(position, false);
    glint->SetState(render::ParticleEmitter::STATE_PLAYING);
}
