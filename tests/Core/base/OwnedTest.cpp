/*
 * Pins when the helpers in base/Owned.h delete through raw pointers, both for one pointer with an
 * ownership flag and for containers of pointers. Counted raises a counter in its destructor, which
 * makes a missing or doubled deletion show up as a wrong number.
 */
#include "base/Owned.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <vector>

namespace {

// Counts its own deletions.
struct Counted
{
    explicit Counted(int& deleted) : mDeleted(deleted) {}
    ~Counted() { ++mDeleted; }
    // A reference, so the counter must outlive the objects that use it.
    int& mDeleted;
};

TEST(Owned, ResetDeletesOnlyAnOwnedObjectThatIsReplaced)
{
    struct Row
    {
        const char* name;
        bool owns;
        bool setAgain; // the same object again, else another one
        bool deleted;
    };
    const Row rows[] = {
        {"owned, replaced", true, false, true},
        {"owned, set again", true, true, false},
        {"borrowed, replaced", false, false, false},
        {"borrowed, set again as owned", false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int deleted = 0;
        Counted other(deleted);
        Counted* original = new Counted(deleted);
        Counted* held = original;
        bool owns = row.owns;
        Counted* next = row.setAgain ? original : &other;
        // The last argument is the new ownership flag. It is false when the stack object is
        // passed, so the helper never becomes its owner.
        base::ResetOwned(held, owns, next, row.setAgain);
        EXPECT_EQ(deleted, row.deleted ? 1 : 0);
        EXPECT_EQ(held, next);
        EXPECT_EQ(owns, row.setAgain);
        // Frees what the helper rightly left alone.
        if (!row.deleted)
            delete original;
    }
}

TEST(Owned, DeleteAllEmptiesListsAndMaps)
{
    int deleted = 0;
    std::vector<Counted*> vector = {new Counted(deleted), new Counted(deleted)};
    std::list<Counted*> list = {new Counted(deleted)};
    std::map<int, Counted*> map = {{1, new Counted(deleted)}, {2, new Counted(deleted)}};
    base::DeleteAll(vector);
    base::DeleteAll(list);
    base::DeleteAllValues(map);
    // Two from the vector, one from the list and two map values make five.
    EXPECT_EQ(deleted, 5);
    EXPECT_TRUE(vector.empty());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(map.empty());
}

} // namespace
