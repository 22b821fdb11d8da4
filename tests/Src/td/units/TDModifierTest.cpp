/*
 * Drives TDModifier through a counting subclass to pin down in which updates a modifier applies,
 * when it runs out, and which modifiers may share a list. The timing tests feed fixed steps and
 * compare the update numbers that applied. The list tests hand raw pointers to a vector that
 * td::AddModifier, td::DeleteInactiveModifiers and td::DeleteModifiers then own, and a shared
 * counter shows that each one is deleted once. Tower identity rests on serials kept outside the
 * tests, so a test that registers a tower must also forget it.
 */
#include "td/units/TDModifier.h"
#include "td/units/TDTowerSerials.h"

#include "App/OSX/TickSchedule.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One 60 Hz frame of game time.
constexpr float kFrame = app::kFrameStep;

// Records its applies and its deletion.
class Counting : public TDModifier
{
public:
    // The base constructor takes no period, so it is set in the body. The counter behind deleted_
    // must outlive the modifier, since the destructor writes to it.
    Counting(float period_, float duration_, TDTower* owner_ = nullptr, int* deleted_ = nullptr)
        : TDModifier("", 1.0f, duration_, owner_), deleted(deleted_)
    {
        period = period_;
    }
    ~Counting() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    void apply(TDEnemy* enemy, float dt) override
    {
        ++applies;
        lastEnemy = enemy;
        lastDt = dt;
    }

    int applies = 0;
    TDEnemy* lastEnemy = nullptr;
    float lastDt = 0.0f;
    int* deleted;
};

// Stand-in addresses: towers are only compared, never followed.
int gTowerA = 0;
// Its address also stands in for an enemy in the duration test.
int gTowerB = 0;
TDTower* TowerA() { return reinterpret_cast<TDTower*>(&gTowerA); }
TDTower* TowerB() { return reinterpret_cast<TDTower*>(&gTowerB); }

// The update numbers (from 1) in which the modifier applied.
std::vector<int> ApplyUpdates(Counting& m, int updates, float dt)
{
    std::vector<int> at;
    for (int i = 1; i <= updates; ++i) {
        const int before = m.applies;
        m.update(nullptr, dt);
        if (m.applies != before)
            at.push_back(i);
    }
    return at;
}

} // namespace

TEST(TDModifier, NewModifierIsActiveAndUntimed)
{
    const TDModifier m("health", 2.5f, 3.0f, TowerA());
    EXPECT_FALSE(m.innate);
    EXPECT_EQ(m.modifierState, 0);
    EXPECT_TRUE(m.active);
    EXPECT_EQ(m.label, "health");
    EXPECT_EQ(m.value, 2.5f);
    EXPECT_EQ(m.duration, 3.0f);
    EXPECT_EQ(m.totalTime, 0.0f);
    EXPECT_EQ(m.sinceApply, 0.0f);
    EXPECT_EQ(m.period, TDModifier::kEvery);
    EXPECT_EQ(m.center, math::Point2<float>(0.0f, 0.0f));
    EXPECT_EQ(m.owner, TowerA());
}

TEST(TDModifier, EveryUpdateAppliesUntilTheOneThatEndsTheDuration)
{
    // The sums of 0.25 are exact in binary. After the fourth update totalTime is exactly 1.0 and
    // the modifier is still active, so it takes more than the duration to end it. The fifth makes
    // 1.25, and updates 6 to 8 change nothing.
    Counting m(TDModifier::kEvery, 1.0f);
    // totalTime passes 1 in the fifth update, which still applies.
    EXPECT_EQ(ApplyUpdates(m, 8, 0.25f), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(m.active);
    EXPECT_EQ(m.totalTime, 1.25f);

    TDEnemy* enemy = reinterpret_cast<TDEnemy*>(&gTowerB);
    // A duration of zero still gives one apply, because the time is checked against the duration
    // without skipping that update. The second update finds it inactive: no apply, and totalTime
    // stays at 0.5.
    Counting once(TDModifier::kEvery, 0.0f);
    once.update(enemy, 0.5f);
    EXPECT_EQ(once.applies, 1);
    EXPECT_EQ(once.lastEnemy, enemy);
    EXPECT_EQ(once.lastDt, 0.5f);
    EXPECT_FALSE(once.active);
    once.update(enemy, 0.5f);
    EXPECT_EQ(once.applies, 1);
    EXPECT_EQ(once.totalTime, 0.5f);
}

TEST(TDModifier, PeriodFiresAfterTheFirstStepPastItAndDropsTheExcess)
{
    // Sixty steps do not get past the period, so the 61st fires. The time since the last apply
    // then restarts from zero, which puts the next ones at 61 + 61 = 122 and 183; carrying the
    // excess over would fire a step sooner.
    Counting second(1.0f, TDModifier::kEndless);
    EXPECT_EQ(ApplyUpdates(second, 200, kFrame), (std::vector<int>{61, 122, 183}));
    EXPECT_TRUE(second.active);

    // Single-precision sums of the frame step pass 10 after 600 steps.
    Counting ten(10.0f, TDModifier::kEndless);
    EXPECT_EQ(ApplyUpdates(ten, 700, kFrame), (std::vector<int>{600}));

    // A period that runs out with the duration still applies in that update.
    Counting both(0.5f, 1.0f);
    // Steps of 0.3 bring the period to 0.6 in update 2, and again in update 4 after the restart.
    // By then the total is 1.2, past the duration of 1, so updates 5 and 6 do nothing.
    EXPECT_EQ(ApplyUpdates(both, 6, 0.3f), (std::vector<int>{2, 4}));
    EXPECT_FALSE(both.active);
}

// Blocking needs the same owner and both modifiers non-innate. Whether the held one is active
// makes no difference: it blocks until it is deleted from the list. Two null owners count as the
// same owner.
TEST(TDModifier, NewModifierIsBlockedByANonInnateOneOfTheSameOwner)
{
    struct Case
    {
        const char* name;
        TDTower* heldOwner;
        bool heldInnate;
        bool heldActive;
        TDTower* newOwner;
        bool newInnate;
        // Expected result of AddModifier; the list size and the deletion count follow from it.
        bool added;
    };
    const Case cases[] = {
        {"same tower", TowerA(), false, true, TowerA(), false, false},
        {"inactive but not deleted", TowerA(), false, false, TowerA(), false, false},
        {"other tower", TowerA(), false, true, TowerB(), false, true},
        {"held one innate", nullptr, true, true, nullptr, false, true},
        {"new one innate", TowerA(), false, true, TowerA(), true, true},
        {"no owner blocks no owner", nullptr, false, true, nullptr, false, false},
        {"no owner against a tower", nullptr, false, true, TowerA(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int deleted = 0;
        std::vector<TDModifier*> list;
        auto* held = new Counting(TDModifier::kEvery, 1.0f, c.heldOwner, &deleted);
        held->innate = c.heldInnate;
        held->active = c.heldActive;
        list.push_back(held);
        auto* fresh = new Counting(TDModifier::kEvery, 1.0f, c.newOwner, &deleted);
        fresh->innate = c.newInnate;
        // AddModifier takes ownership either way. When it refuses, it deletes the new modifier at
        // once, so fresh must not be used after this call.
        EXPECT_EQ(td::AddModifier(list, fresh), c.added);
        EXPECT_EQ(list.size(), c.added ? 2u : 1u);
        EXPECT_EQ(deleted, c.added ? 0 : 1);
        // Whichever way the case went, the total comes to two: one refused and one held, or both
        // from the list.
        td::DeleteModifiers(list);
        EXPECT_EQ(deleted, 2);
        EXPECT_TRUE(list.empty());
    }
}

TEST(TDModifier, ALaterTowerAtTheSameAddressIsNotTheMaker)
{
    td::RegisterTowerSerial(TowerA());
    std::vector<TDModifier*> list;
    ASSERT_TRUE(td::AddModifier(list, new Counting(TDModifier::kEvery, 1.0f, TowerA())));
    EXPECT_TRUE(list[0]->isFrom(TowerA()));
    EXPECT_FALSE(td::AddModifier(list, new Counting(TDModifier::kEvery, 1.0f, TowerA())));

    // The tower is sold and a new one is built where it stood.
    td::ForgetTowerSerial(TowerA());
    td::RegisterTowerSerial(TowerA());
    // The address is the same as before, but registering again gave it a different serial, so the
    // old modifier no longer counts as this tower's and does not block its new one.
    EXPECT_FALSE(list[0]->isFrom(TowerA()));
    EXPECT_TRUE(td::AddModifier(list, new Counting(TDModifier::kEvery, 1.0f, TowerA())));
    EXPECT_TRUE(list[1]->isFrom(TowerA()));
    EXPECT_FALSE(list[0]->sameOwner(*list[1]));

    // Clears the serial so that later tests find this address unregistered, which reads as 0.
    td::ForgetTowerSerial(TowerA());
    EXPECT_EQ(td::TowerSerial(TowerA()), 0u);
    td::DeleteModifiers(list);
}

namespace {

// Appends a new modifier to its list on its first apply.
class Spawning : public TDModifier
{
public:
    // child_ refers to the test's own pointer. It serves both as the mark that the child has been
    // made and as the test's handle on it.
    Spawning(std::vector<TDModifier*>& list_, Counting*& child_)
        : TDModifier("", 0.0f, TDModifier::kEndless, nullptr), list(list_), child(child_)
    {
    }
    void apply(TDEnemy*, float) override
    {
        if (child == nullptr) {
            child = new Counting(TDModifier::kEvery, TDModifier::kEndless, TowerB());
            // Runs while td::UpdateModifiers is walking this same list, and may move its storage.
            // The pass must therefore not keep iterators or a size taken before the call.
            list.push_back(child);
        }
    }
    std::vector<TDModifier*>& list;
    Counting*& child;
};

} // namespace

TEST(TDModifier, ListPassUpdatesWhatItAppendsAndDeletesInactiveInOrder)
{
    std::vector<TDModifier*> list;
    Counting* child = nullptr;
    list.push_back(new Spawning(list, child));
    td::UpdateModifiers(list, nullptr, kFrame);
    ASSERT_NE(child, nullptr);
    // The child was appended during the pass and still got its update in it.
    EXPECT_EQ(child->applies, 1);

    int deleted = 0;
    auto* a = new Counting(TDModifier::kEvery, 0.0f, nullptr, &deleted);
    auto* b = new Counting(TDModifier::kEvery, TDModifier::kEndless, nullptr, &deleted);
    auto* c = new Counting(TDModifier::kEvery, 0.0f, nullptr, &deleted);
    // The order is now a, the spawner, child, b, c. Both a and c end with their first update, so
    // the removal has to handle the first and the last entry and keep the order of the three
    // between.
    list.insert(list.begin(), a);
    list.push_back(b);
    list.push_back(c);
    td::UpdateModifiers(list, nullptr, kFrame);
    td::DeleteInactiveModifiers(list);
    EXPECT_EQ(deleted, 2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], child);
    EXPECT_EQ(list[2], b);
    // Also frees child, which the list owns.
    td::DeleteModifiers(list);
}
