// The map's services for towers: building one on a spot (and the towers a
// level file puts on its spots), selling one, and whether enemies near a
// tower block or weaken it.
#include "td/map/TDMap.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/LaneCurves.h"
#include "td/map/TDParticle.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDUpgrades.h"
#include "td/screens/HUD.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "math/Truncate.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kBuildEffect = "build";
const wchar_t* const kOfferTitle = L"convertCristallToMoneyDialogTitle";
const wchar_t* const kOfferText = L"convertCristallToMoneyDialogText";
const wchar_t* const kOfferOk = L"convertCristallToMoneyDialogOk";

// The offer's text with the crystal count in place of its first "%d"; the
// text is data, so it is never used as a format.
std::wstring OfferText(int crystals)
{
    std::wstring text = LocalStrings::Instance()->getString(kOfferText);
    const size_t at = text.find(L"%d");
    if (at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(crystals));
    return text;
}

// Starts the build effect at the point into the list; nothing when the
// effects file lacks it.
void StartBuildEffect(std::vector<render::ParticleEmitter*>& effects, const math::Point2<float>& at)
{
    render::ParticleEmitter* effect = render::ParticleSystem::Instance()->CreateEmitter(kBuildEffect);
    if (effect == nullptr)
        return;
    effect->SetPosition(at, false);
    effect->SetState(render::ParticleEmitter::STATE_PLAYING);
    effects.push_back(effect);
}

} // namespace

float TDMap::upgradedCost(const TDUnitProto* proto) const
{
    TDUnitProto copy;
    copy.copyValues(*proto);
    if (upgrades != nullptr)
        upgrades->applyToProto(&copy);
    return copy.cost;
}

void TDMap::offerCrystals(int crystals)
{
    if (hud != nullptr)
        hud->doModalDialog(LocalStrings::Instance()->getString(kOfferTitle), OfferText(crystals), -1,
                           LocalStrings::Instance()->getString(kOfferOk));
    screenState = kScreenCrystalsForMoney;
    gameSpeed = 0.0f;
    markUISelected();
}

TDTower* TDMap::spawnTower2(TDUnitProto* proto, TDFrameEntry* spot)
{
    if (proto == nullptr || spot == nullptr)
        return nullptr;
    const float cost = upgradedCost(proto);
    if (cost > float(scoreCounter->money)) {
        const int crystals = math::TruncToIntClamped(std::ceil(cost / kMoneyPerCrystal));
        if (scoreCounter->reals >= crystals) {
            // The build waits for the answer to the crystals offer, and the
            // game with it.
            pendingBuild.prototype = proto;
            pendingBuild.spot = spot;
            pendingBuild.cost = cost;
            offerCrystals(crystals);
        }
        return nullptr;
    }
    scoreCounter->spend(math::TruncToIntClamped(cost));
    return placeTower(proto, spot);
}

TDTower* TDMap::placeTower(TDUnitProto* proto, TDFrameEntry* spot)
{
    spot->visible = false;
    TDTower* tower = new TDTower;
    // The prototype itself: the permanent upgrades reach the tower every
    // frame through its bonus.
    tower->setupTower(proto);
    tower->spotEntry = spot;
    tower->towerPos =
        math::Point2<float>(spot->rect.x + spot->rect.width / 2.0f, spot->rect.y + spot->rect.height / 2.0f);
    tower->drawPos = tower->towerPos;
    towers.push_back(tower);
    r7::SoundTags::Instance()->playTag(L"buildTower");
    StartBuildEffect(buildEffects, tower->drawPos);
    return tower;
}

void TDMap::buildPrebuiltTower(TDUnitProto* prototype, TDFrameEntry* spotFrame)
{
    if (prototype == nullptr || spotFrame == nullptr)
        return;
    // The level pays for its own tower: its price is credited, then the
    // tower is paid for like any other. Loading never offers crystals, and
    // upgrades that raise the price beyond the money take what there is.
    scoreCounter->addScore(math::TruncToIntClamped(prototype->cost));
    const int price = math::TruncToIntClamped(upgradedCost(prototype));
    scoreCounter->spend(std::max(0, std::min(price, scoreCounter->money)));
    placeTower(prototype, spotFrame);
}

void TDMap::sellTower(TDTower* tower)
{
    if (tower == nullptr)
        return;
    const TDUnitProto* level = tower->getCurrentUpgrade(-1);
    int value = 0;
    if (level != nullptr) {
        value = math::TruncToIntClamped(level->cost);
        // An upgrade level is worth its own price and its parent's; a parent
        // the library lacks counts as none.
        const TDUnitProto* parent =
            level->parent != -1 && dataLib != nullptr ? dataLib->getProto(level->parent) : nullptr;
        if (parent != nullptr)
            value = math::TruncToIntClamped(double(math::TruncToIntClamped(parent->cost)) +
                                            double(math::TruncToIntClamped(level->cost)));
    }
    scoreCounter->addScore(math::TruncToIntClamped(std::floor(float(value) * sellRatio)));

    // A tower the list does not hold is paid for and left alone.
    if (std::find(towers.begin(), towers.end(), tower) == towers.end())
        return;
    if (bulletSet != nullptr)
        bulletSet->killBulletsFrom(tower);
    // What the tower left on the enemies goes with it (a hold that sends its
    // enemy back has forgotten the tower and runs on): kept without their
    // owner, they would count as one owner with every spell's effects.
    if (waveSet != nullptr)
        for (TDEnemy* enemy : waveSet->enemies)
            enemy->clearModifiers(tower);
    // A beam holding an enemy lets it go, walking again, and ends at once.
    if (TDBeamParticle* beam = dynamic_cast<TDBeamParticle*>(tower->beam)) {
        if (beam->isAlive() && beam->target != nullptr) {
            if (!beam->target->isDying())
                beam->target->enemyState = TDEnemy::kWalking;
        }
        beam->stop();
        tower->beam = nullptr;
    }
    StartBuildEffect(buildEffects, tower->towerPos);
    r7::SoundTags::Instance()->playTag(L"sellTower");
    // The slots are cleared with the sprites, so that nothing can reach a
    // later sprite at the same address through them.
    if (tower->blockSprite != nullptr) {
        spritesLayer->deleteSprite(tower->blockSprite);
        tower->blockSprite = nullptr;
    }
    if (tower->debuffSprite != nullptr) {
        spritesLayer->deleteSprite(tower->debuffSprite);
        tower->debuffSprite = nullptr;
    }
    // Listed twice, it leaves the list entirely and is deleted once.
    towers.erase(std::remove(towers.begin(), towers.end(), tower), towers.end());
    delete tower;
}

bool TDMap::enemyNear(TDTower* tower, bool blocking) const
{
    if (tower == nullptr || tower->spellBoosted || waveSet == nullptr)
        return false;
    if (waveSet->scan.covers(waveSet->enemies)) {
        // Only the enemies that block or weaken towers, as taken.
        for (const TDEnemyScan::Hinderer& h : waveSet->scan.hinderers) {
            if (!(blocking ? h.level->blocktower : h.level->debufftower) || h.enemy->speedPenalty == h.level->speed)
                continue;
            const float reach = blocking ? h.level->r * 0.5f : h.level->r;
            if (dist2f(tower->towerPos, h.enemy->pos) <= reach)
                return true;
        }
        return false;
    }
    for (const TDEnemy* enemy : waveSet->enemies) {
        const TDUnitProto* proto = enemy->getCurrentUpgrade();
        if (proto == nullptr || !(blocking ? proto->blocktower : proto->debufftower))
            continue;
        // An enemy brought to a full stop does nothing to towers.
        if (enemy->speedPenalty == proto->speed)
            continue;
        const float reach = blocking ? proto->r * 0.5f : proto->r;
        if (dist2f(tower->towerPos, enemy->pos) <= reach)
            return true;
    }
    return false;
}

bool TDMap::isShamanBlocking(TDTower* tower)
{
    return enemyNear(tower, true);
}

bool TDMap::isTowerDebuffed(TDTower* tower)
{
    return enemyNear(tower, false);
}
