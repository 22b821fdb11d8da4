/*
 * Pins the order in which registered singletons are deleted, which follows from registration, from
 * GetDependedList and from explicit pairs. The first tests fill a local SingletoneManager with
 * Probe objects, sort it, let it go out of scope and compare the names that the destructors
 * logged. The exit tests start a child process in which std::exit makes the process manager delete
 * its singletons. There the destructors print to stderr, and EXPECT_EXIT matches that text against
 * the expected order.
 */
#include "base/Singletone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Lives outside the manager's scope, so the names can still be read after the probes are gone.
std::vector<std::string>& DeletedNames()
{
    static std::vector<std::string> names;
    return names;
}

// A registered object with a name and a configurable dependency list.
class Probe : public base::SingletoneBase
{
public:
    explicit Probe(std::string name) : mName(std::move(name)) {}
    ~Probe() override { DeletedNames().push_back(mName); }
    std::vector<base::SingletoneBase*> GetDependedList() override { return mDeps; }

    std::string mName;
    std::vector<base::SingletoneBase*> mDeps;
};

// Shows a null entry as "-". The cast holds because the lists passed in contain nothing but
// probes.
std::string Names(const std::vector<base::SingletoneBase*>& list)
{
    std::string out;
    for (base::SingletoneBase* entry : list)
        out += entry ? static_cast<Probe*>(entry)->mName : std::string("-");
    return out;
}

// A depending on B means that A is deleted first, so B is still alive while A's destructor runs. A
// dependency string such as "ABC" gives A the dependencies B and C, in that order.
struct SortCase
{
    const char* what;
    const char* registration; // one letter per probe, in registration order
    // dependencies: "AB" means A depends on B (in listed order for one letter)
    std::vector<std::string> deps;
    std::vector<std::string> pairs; // "XY": X is deleted before Y
    const char* expected;
};

// Lets GoogleTest print the case by its description instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const SortCase& c)
{
    return out << c.what;
}

class SingletoneSortTest : public ::testing::TestWithParam<SortCase>
{
};

// The probes are registered with the process manager too; deleting them
// through a local manager takes them out of it again.
TEST_P(SingletoneSortTest, DeletesInSortedOrder)
{
    const SortCase& c = GetParam();
    // A name that is not registered stands for an unregistered singleton.
    Probe outsider("?");
    // Drops the "?" that the previous case's outsider logged when it was destroyed, after the
    // checks of that case.
    DeletedNames().clear();
    {
        base::SingletoneManager manager;
        std::vector<Probe*> probes;
        // Returns null for a name that isn't registered, so the first letter of a dependency
        // string has to name a registered probe.
        auto find = [&](char name) -> Probe* {
            for (Probe* p : probes)
                if (p->mName[0] == name)
                    return p;
            return nullptr;
        };
        for (const char* r = c.registration; *r; ++r) {
            // The manager becomes the owner and deletes the probe when its scope ends.
            probes.push_back(new Probe(std::string(1, *r)));
            manager.AddInstance(probes.back());
        }
        auto resolve = [&](char name) -> base::SingletoneBase* {
            Probe* p = find(name);
            return p ? static_cast<base::SingletoneBase*>(p) : &outsider;
        };
        // Runs after all probes exist, so a dependency may name one that was registered later.
        for (const std::string& d : c.deps)
            for (std::size_t i = 1; i < d.size(); ++i)
                find(d[0])->mDeps.push_back(resolve(d[i]));
        for (const std::string& p : c.pairs)
            manager.DeleteAfter(resolve(p[0]), resolve(p[1]));

        EXPECT_TRUE(manager.SortDeleteList());
        EXPECT_EQ(Names(manager.GetInstances()), c.expected) << c.what;
        // Empties the log just before the manager is destroyed, leaving its deletions as the sole
        // entries.
        DeletedNames().clear();
    }
    // Comparing the count as well catches a probe that was missed or deleted twice.
    EXPECT_EQ(DeletedNames().size(), std::string(c.expected).size()) << c.what;
    std::string order;
    for (const std::string& n : DeletedNames())
        order += n;
    EXPECT_EQ(order, c.expected) << c.what;
}

// In the two CBA cases the results match moving each dependency directly behind A in listed order.
// With "ABC", moving B turns CBA into CAB, and moving C then gives ACB; listing C first ends in
// ABC.
INSTANTIATE_TEST_SUITE_P(
    Orders, SingletoneSortTest,
    ::testing::Values(
        SortCase{"dependency already behind", "AB", {"AB"}, {}, "AB"},
        SortCase{"dependency in front", "BA", {"AB"}, {}, "AB"},
        SortCase{"two dependencies, B first", "CBA", {"ABC"}, {}, "ACB"},
        SortCase{"two dependencies, C first", "CBA", {"ACB"}, {}, "ABC"},
        SortCase{"pair against registration", "YX", {}, {"XY"}, "XY"},
        SortCase{"pair with unregistered first", "AB", {}, {"?A"}, "AB"},
        SortCase{"unregistered dependency", "AB", {"B?"}, {}, "AB"},
        SortCase{"no overrides keep registration order", "ABC", {}, {}, "ABC"}));

TEST(SingletoneManagerTest, CycleEndsTheSortAndEveryoneIsDeletedOnce)
{
    DeletedNames().clear();
    {
        base::SingletoneManager manager;
        Probe* a = new Probe("A");
        Probe* b = new Probe("B");
        manager.AddInstance(a);
        manager.AddInstance(b);
        a->mDeps = {b};
        b->mDeps = {a};
        manager.DeleteAfter(a, b);
        // No order can satisfy a cycle, so the sort reports failure, and the checks below ask
        // merely that both probes are deleted once.
        EXPECT_FALSE(manager.SortDeleteList());
        DeletedNames().clear();
    }
    ASSERT_EQ(DeletedNames().size(), 2u);
    EXPECT_NE(DeletedNames()[0], DeletedNames()[1]);
}

TEST(SingletoneManagerTest, NullEntryAndEarlyDeletionAreSkipped)
{
    DeletedNames().clear();
    {
        base::SingletoneManager manager;
        Probe* a = new Probe("A");
        manager.AddInstance(nullptr);
        manager.AddInstance(a);
        manager.AddInstance(new Probe("B"));
        // Deleted before exit: the process manager forgets it.
        const base::SingletoneBase* gone = a;
        // Refers to the live list, so the second search sees the removal. After the delete, the
        // saved pointer is compared but never followed.
        const auto& global = base::get_manager().GetInstances();
        ASSERT_NE(std::find(global.begin(), global.end(), gone), global.end());
        // Must come before the delete, or the local manager would delete the same probe again at
        // the end of its scope.
        manager.RemoveInstance(a);
        delete a;
        EXPECT_EQ(std::find(global.begin(), global.end(), gone), global.end());
        DeletedNames().clear();
    }
    ASSERT_EQ(DeletedNames().size(), 1u);
    EXPECT_EQ(DeletedNames()[0], "B");
}

// --- At process exit, in a child process -----------------------------------

// Each check runs in a fresh copy of the test program, so that the process
// manager holds only its own singletons when exit() deletes them.
class SingletoneExitTest : public ::testing::Test
{
protected:
    // The threadsafe style runs the program anew for the child; a plain fork would inherit
    // singletons made by earlier tests.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void Say(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// Each number gives a separate singleton type with its own instance and hooks; the number also
// picks the printed letter, so Named<2> prints "~C".
template <int N>
class Named : public base::Singletone<Named<N>>
{
public:
    // The letter is printed before the hook runs, so output caused by the hook follows it.
    ~Named() override
    {
        std::fprintf(stderr, "~%c", static_cast<char>('A' + N));
        std::fflush(stderr);
        if (sOnDelete)
            sOnDelete();
    }
    std::vector<base::SingletoneBase*> GetDependedList() override
    {
        std::vector<base::SingletoneBase*> out;
        if (sDeps)
            sDeps(out);
        return out;
    }
    // Plain static pointers need no destruction, so they can still be read while exit() is tearing
    // objects down.
    static void (*sDeps)(std::vector<base::SingletoneBase*>&);
    static void (*sOnDelete)();
};
template <int N> void (*Named<N>::sDeps)(std::vector<base::SingletoneBase*>&) = nullptr;
template <int N> void (*Named<N>::sOnDelete)() = nullptr;

using A = Named<0>;
using B = Named<1>;
using C = Named<2>;
using D = Named<3>;

// Calling Instance() creates a singleton that doesn't exist yet, so asking for dependencies can
// itself add to the manager's list.
void ADependsOnBThenC(std::vector<base::SingletoneBase*>& out)
{
    out.push_back(B::Instance());
    out.push_back(C::Instance());
}
void DependsOnA(std::vector<base::SingletoneBase*>& out)
{
    out.push_back(A::Instance());
}
void DependsOnB(std::vector<base::SingletoneBase*>& out)
{
    out.push_back(B::Instance());
}
void DependsOnD(std::vector<base::SingletoneBase*>& out)
{
    out.push_back(D::Instance());
}

TEST_F(SingletoneExitTest, DeletesInDependencyOrderAtExit)
{
    // Registration order is C, B, A. Both dependencies have to move behind A, and C, listed last,
    // lands directly after it.
    EXPECT_EXIT(
        {
            C::Instance();
            B::Instance();
            A::Instance();
            A::sDeps = ADependsOnBThenC;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^~A~C~B$");
}

TEST_F(SingletoneExitTest, PairOrdersTwoSingletonsAtExit)
{
    // Registration alone would delete B first; the pair reverses that.
    EXPECT_EXIT(
        {
            B::Instance();
            A::Instance();
            base::SingletoneBase::delete_order(A::Instance(), B::Instance());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^~A~B$");
}

TEST_F(SingletoneExitTest, SingletonFirstUsedDuringExitIsDeletedInTheSameLoop)
{
    // D is created by A's destructor while the deletion is under way. It joins the end of the
    // list, behind B, so the loop has to notice that the list has grown.
    EXPECT_EXIT(
        {
            A::Instance();
            B::Instance();
            A::sOnDelete = [] { D::Instance(); };
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^~A~B~D$");
}

TEST_F(SingletoneExitTest, LateUseOfADeletedSingletonMakesAFreshOne)
{
    // B is deleted first; A's destructor then uses B, which must not reach the
    // deleted object: a fresh B is made, registered and deleted last.
    EXPECT_EXIT(
        {
            B::Instance();
            A::Instance();
            A::sOnDelete = [] {
                // The instance pointer must have been cleared when B was deleted; "+B" in the
                // output proves that it was.
                if (B::sm_pInstance == nullptr)
                    Say("+B");
                B::Instance();
            };
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^~B~A\\+B~B$");
}

TEST_F(SingletoneExitTest, DependencyMadeWhileSortingIsRegisteredAndDeleted)
{
    // D doesn't exist until the sort asks A for its dependencies, so the list grows while it is
    // being sorted.
    EXPECT_EXIT(
        {
            A::Instance();
            A::sDeps = DependsOnD;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^~A~D$");
}

TEST_F(SingletoneExitTest, CyclicDependenciesStillExit)
{
    // Either order is accepted because neither can satisfy both dependencies. The pattern has no
    // leading anchor, since text containing "cycle" comes before the deletions.
    EXPECT_EXIT(
        {
            A::Instance();
            B::Instance();
            A::sDeps = DependsOnB;
            B::sDeps = DependsOnA;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "cycle.*(~A~B|~B~A)$");
}

TEST(SingletoneTest, FirstUseCreatesAndRegisters)
{
    // A type local to this test can't have been used elsewhere, so its instance pointer is sure to
    // start as null.
    struct Lazy : base::Singletone<Lazy>
    {
    };
    ASSERT_EQ(Lazy::sm_pInstance, nullptr);
    Lazy* made = Lazy::Instance();
    EXPECT_EQ(Lazy::sm_pInstance, made);
    EXPECT_EQ(Lazy::Instance(), made);
    const auto& list = base::get_manager().GetInstances();
    EXPECT_NE(std::find(list.begin(), list.end(), static_cast<base::SingletoneBase*>(made)), list.end());
}

} // namespace
