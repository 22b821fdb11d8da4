/*
 * Tests the resource manager and its counted handles. Get looks a name up in a table kept per
 * resource type, creates and registers the object if it is new, and returns a handle sharing one
 * count; loading is a separate step. When the last handle goes, the resource is unloaded, removed
 * from its table and deleted, unless the unload fails. Probe resources count these steps in static
 * members that outlive the objects, so the fixture resets them before each test. The manager
 * itself is shared between tests, and the last one deletes it.
 */
#include "Resource/ResourceManager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"

using resource::ResourceManager;
using resource::ResPtr;

namespace {

// One set per probe type, so activity on one type can't hide in the numbers of the other.
struct Counters
{
    int loads = 0;
    int unloads = 0;
    int deletes = 0;
};

// Counts its loads, unloads and deletions; the results can be made to fail.
template <int Kind>
struct Probe : resource::Resource
{
    // Static because deletions are read after the object that counted them is gone.
    static Counters counters;
    // Returned by DoInit. A test sets it to nonzero before Get to make the creation fail.
    static ZUResultEnum initResult;
    // Returned by DoUnLoad. It has to be set before the last handle is released, since that is
    // when the unload runs.
    static ZUResultEnum unloadResult;

    ~Probe() override { ++counters.deletes; }
    // Passes the probe's own type, and a derived type inherits this call unchanged. The derived
    // type test relies on that.
    ZUResultEnum RemoveFromManager() override { return ResourceManager::RemoveFromManagerOf<Probe>(this); }
    ZUResultEnum DoInit() override { return initResult; }
    ZUResultEnum DoLoad() override
    {
        ++counters.loads;
        return 0;
    }
    ZUResultEnum DoUnLoad() override
    {
        ++counters.unloads;
        return unloadResult;
    }
};
// Each value of Kind gets its own copy of these statics, which keeps the two probe types apart.
template <int Kind>
Counters Probe<Kind>::counters;
template <int Kind>
ZUResultEnum Probe<Kind>::initResult = 0;
template <int Kind>
ZUResultEnum Probe<Kind>::unloadResult = 0;

using ProbeA = Probe<0>;
using ProbeB = Probe<1>;

// Registered under its own type but keeps the base's RemoveFromManager.
struct DerivedProbe : ProbeA
{};

ResourceManager& Manager()
{
    return *ResourceManager::Instance();
}

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears counts and failure codes left by the previous test, including deletions made as
        // its local handles went out of scope.
        ProbeA::counters = Counters();
        ProbeB::counters = Counters();
        ProbeA::initResult = ProbeB::initResult = 0;
        ProbeA::unloadResult = ProbeB::unloadResult = 0;
    }
};

// Collects what the main log prints. The log owns the output and keeps
// printing into it until the process exits, so the lines are shared.
class CaptureOutput : public base::LogOutput
{
public:
    explicit CaptureOutput(std::shared_ptr<std::vector<std::wstring>> lines) : mLines(std::move(lines)) {}
    void PrintString(const std::wstring& text) override { mLines->push_back(text); }

private:
    std::shared_ptr<std::vector<std::wstring>> mLines;
};

} // namespace

TEST_F(ResourceManagerTest, SameNameGivesOneObjectLoadedOnce)
{
    ResPtr<ProbeA> first = Manager().Get<ProbeA>(L"ui/button");
    ResPtr<ProbeA> second = Manager().Get<ProbeA>(L"ui/button");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(*first.GetCount(), 2);
    EXPECT_EQ(first->GetName(), L"ui/button");
    EXPECT_FALSE(first->IsLoaded()); // getting never loads

    // Uses the handles as separate owners would: check first, then load. The second handle refers
    // to the same object, finds it loaded and skips the call, so the load count stays at 1.
    for (ResPtr<ProbeA>* h : {&first, &second}) {
        if (!(*h)->IsLoaded()) {
            EXPECT_EQ((*h)->Load(), 0);
        }
    }
    EXPECT_EQ(ProbeA::counters.loads, 1);
}

TEST_F(ResourceManagerTest, LastReleaseUnloadsDeletesAndUnregisters)
{
    {
        ResPtr<ProbeA> handle = Manager().Get<ProbeA>(L"atlas");
        handle->Load();
        {
            // The count goes from 1 to 2 here and back to 1 at the end of the block, which must
            // not unload anything.
            ResPtr<ProbeA> copy = handle;
            EXPECT_EQ(*handle.GetCount(), 2);
        }
        EXPECT_EQ(*handle.GetCount(), 1);
        EXPECT_EQ(ProbeA::counters.deletes, 0);
        // The entry exists while the count is 1, so the table itself does not count as an owner.
        EXPECT_EQ(Manager().GetResMap<ProbeA>().count(L"atlas"), 1u);
    }
    EXPECT_EQ(ProbeA::counters.unloads, 1);
    EXPECT_EQ(ProbeA::counters.deletes, 1);
    EXPECT_EQ(Manager().GetResMap<ProbeA>().count(L"atlas"), 0u);

    // The name is free again, so this creates a new object that is not loaded and has a count of
    // 1.
    ResPtr<ProbeA> fresh = Manager().Get<ProbeA>(L"atlas");
    EXPECT_FALSE(fresh->IsLoaded());
    EXPECT_EQ(*fresh.GetCount(), 1);
}

TEST_F(ResourceManagerTest, AssignmentReleasesTheOldResource)
{
    ResPtr<ProbeA> handle = Manager().Get<ProbeA>(L"old");
    handle->Load();
    ResPtr<ProbeA> other = Manager().Get<ProbeA>(L"new");
    // The count of "old" drops from 1 to 0, so it is unloaded and deleted here, while "new" goes
    // from 1 to 2.
    handle = other;
    EXPECT_EQ(ProbeA::counters.unloads, 1);
    EXPECT_EQ(ProbeA::counters.deletes, 1);
    EXPECT_EQ(handle.Get(), other.Get());
    EXPECT_EQ(*other.GetCount(), 2);
    handle = handle; // self-assignment keeps it
    EXPECT_EQ(*other.GetCount(), 2);
}

TEST_F(ResourceManagerTest, NamesAreExactAndTypesIndependent)
{
    const std::wstring names[] = {L"ui/button.png",  L"ui/Button.png",  L"ui/button",
                                  L"ui\\button.png", L"ui//button.png", L"ui/button.png "};
    // Keeps all the objects alive together. If each were released before the next Get, a new
    // object could reuse the old address and the pointer comparison would mean nothing.
    std::vector<ResPtr<ProbeA>> handles;
    for (const std::wstring& name : names)
        handles.push_back(Manager().Get<ProbeA>(name));
    for (size_t i = 0; i < handles.size(); ++i)
        for (size_t j = i + 1; j < handles.size(); ++j)
            EXPECT_NE(handles[i].Get(), handles[j].Get()) << i << " " << j;

    // Same name under another type: a separate object with its own count, because the tables are
    // kept per type.
    ResPtr<ProbeB> otherType = Manager().Get<ProbeB>(L"ui/button.png");
    EXPECT_EQ(*otherType.GetCount(), 1);
    EXPECT_EQ(*handles[0].GetCount(), 1);
    EXPECT_NE(static_cast<void*>(otherType.Get()), static_cast<void*>(handles[0].Get()));
}

TEST_F(ResourceManagerTest, NullCountHandlesTouchNothing)
{
    // Lives on the stack, so a handle that tried to delete it would corrupt memory. A handle with
    // a null count only refers to its object and never owns it.
    ProbeA plain;
    {
        ResPtr<ProbeA> reference(&plain, nullptr);
        ResPtr<ProbeA> copy = reference;
        ResPtr<ProbeA> assigned;
        assigned = copy;
        assigned = ResPtr<ProbeA>();
        EXPECT_EQ(copy.Get(), &plain);
    }
    EXPECT_EQ(ProbeA::counters.deletes, 0);
    EXPECT_EQ(ProbeA::counters.unloads, 0);

    ResPtr<ProbeA> empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(Manager().Remove<ProbeA>(&plain), 0); // not registered: nothing happens
}

TEST_F(ResourceManagerTest, FailedUnloadKeepsTheEntry)
{
    ProbeA* object = nullptr;
    ProbeA::unloadResult = 3;
    {
        ResPtr<ProbeA> handle = Manager().Get<ProbeA>(L"stuck");
        // Kept as a raw pointer because the handle is gone by the time the object is looked at
        // again.
        object = handle.Get();
        handle->Load();
    }
    EXPECT_EQ(ProbeA::counters.unloads, 1);
    EXPECT_EQ(ProbeA::counters.deletes, 0);
    ASSERT_EQ(Manager().GetResMap<ProbeA>().count(L"stuck"), 1u);
    // The second half of the entry points to the count. It has reached 0, yet the entry stays
    // because the unload failed.
    EXPECT_EQ(*Manager().GetResMap<ProbeA>()[L"stuck"].second, 0);
    // Removing it directly tries the unload again and passes on its code, 3.
    EXPECT_EQ(Manager().Remove<ProbeA>(object), 3);

    ProbeA::unloadResult = 0;
    // Get finds the kept entry and raises its count from 0 to 1, so the same object comes back,
    // still loaded. With the unload result reset to 0, this handle can remove it at the end of the
    // test.
    ResPtr<ProbeA> again = Manager().Get<ProbeA>(L"stuck");
    EXPECT_EQ(again.Get(), object);
    EXPECT_EQ(*again.GetCount(), 1);
    EXPECT_TRUE(again->IsLoaded());
}

TEST_F(ResourceManagerTest, FailedInitRegistersAndKeepsNothing)
{
    ProbeB::initResult = 1;
    ResPtr<ProbeB> handle = Manager().Get<ProbeB>(L"broken");
    // The object was created, failed its init and was deleted inside Get, so the caller must check
    // for an empty handle.
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(ProbeB::counters.deletes, 1);
    EXPECT_EQ(Manager().GetResMap<ProbeB>().count(L"broken"), 0u);
}

TEST_F(ResourceManagerTest, DerivedTypeLeavesItsOwnTable)
{
    {
        ResPtr<DerivedProbe> handle = Manager().Get<DerivedProbe>(L"mob");
        handle->Load();
        EXPECT_EQ(Manager().GetResMap<DerivedProbe>().size(), 1u);
    }
    // The derived type inherits the counting from ProbeA, so its unload and deletion show up
    // there, although its entry is in the table of DerivedProbe.
    EXPECT_EQ(ProbeA::counters.unloads, 1);
    EXPECT_EQ(ProbeA::counters.deletes, 1);
    EXPECT_EQ(Manager().GetResMap<DerivedProbe>().size(), 0u);
}

TEST_F(ResourceManagerTest, RepeatedLoadAndUnloadLogAndSucceed)
{
    auto captured = std::make_shared<std::vector<std::wstring>>();
    base::ProcessLog().AddTextOutput(new CaptureOutput(captured));
    std::vector<std::wstring>& lines = *captured;
    lines.clear(); // the head line

    ResPtr<ProbeA> handle = Manager().Get<ProbeA>(L"fonts/big");
    // Unloading something never loaded logs a line and returns 0 without reaching DoUnLoad, so the
    // unload count below stays at 0.
    EXPECT_EQ(handle->UnLoad(), 0);
    EXPECT_EQ(handle->Load(), 0);
    EXPECT_EQ(handle->Load(), 0);
    EXPECT_EQ(ProbeA::counters.loads, 1);
    EXPECT_EQ(ProbeA::counters.unloads, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"Trying to UnLoad already unloaded resource 'fonts/big'.\n");
    EXPECT_EQ(lines[1], L"Trying to Load already loaded resource 'fonts/big'.\n");
}

// Last: it deletes the manager, as the exit sequence does.
TEST_F(ResourceManagerTest, ShutdownEmptiesTablesAndLaterReleasesAreHarmless)
{
    ResPtr<ProbeA> survivor = Manager().Get<ProbeA>(L"held");
    survivor->Load();
    // Clears the instance pointer and the type's table pointer but leaves the resource itself
    // alone, because a handle still refers to it.
    delete ResourceManager::sm_pInstance;
    EXPECT_EQ(ResourceManager::sm_pInstance, nullptr);
    EXPECT_EQ(resource::detail::ResTable<ProbeA>::sMap, nullptr);
    EXPECT_EQ(ProbeA::counters.unloads, 0); // left as it is
    EXPECT_EQ(ProbeA::counters.deletes, 0);

    // Both pointers are taken before Release, which frees neither of them once the manager is
    // gone. The test deletes them itself at the end.
    ProbeA* leaked = survivor.Get();
    int* leakedCount = survivor.GetCount();
    survivor.Release(); // after shutdown: no lookup in a freed table
    EXPECT_EQ(ProbeA::counters.deletes, 0);
    EXPECT_EQ(ResourceManager::sm_pInstance, nullptr);

    // Asking for the instance creates a new manager with empty tables, so the same name gives a
    // new object that is not loaded.
    ResPtr<ProbeA> next = Manager().Get<ProbeA>(L"held");
    EXPECT_NE(next.Get(), nullptr);
    EXPECT_FALSE(next->IsLoaded());
    next.Release();
    EXPECT_EQ(ProbeA::counters.deletes, 1);
    // Comes after the check above because this deletion is counted too and would make it 2.
    delete leaked;
    delete leakedCount;
}
