/*
 * Checks an owning, index-addressed list: adding, deleting, replacing and clearing items, and
 * taking several out to put them back later. Its items are small probes that write their name into
 * a shared log when they are destroyed, so a test can tell whether an item died, when, and in what
 * order. Raw pointers kept from before an item was handed over show that the list holds the same
 * object and not a copy. Scripted dialogs catch the messages that some refused calls show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/ItemList.h"
#include "support/ScriptedDialogs.h"

namespace {

// Records the order in which items are destroyed.
struct Probe {
    Probe(std::string n, std::vector<std::string>& log) : name(std::move(n)), log(log) {}
    ~Probe() { log.push_back(name); }
    std::string name;
    // A reference to the caller's vector, which must outlive the probe because the destructor
    // writes to it.
    std::vector<std::string>& log;
};

struct ItemListTest : ::testing::Test {
    // Declared before the list, so it is destroyed after it: probes still in the list at teardown
    // log into a living vector.
    std::vector<std::string> destroyed;
    ScriptedDialogs dialogs;
    TItemList<Probe> list;

    Probe* Add(const std::string& name) {
        auto p = std::make_unique<Probe>(name, destroyed);
        // Taken before the move, which leaves p null; the pointer is good only while the list
        // keeps the item.
        Probe* raw = p.get();
        list.Add(std::move(p));
        return raw;
    }
};

TEST_F(ItemListTest, AddReturnsTheNewIndex) {
    EXPECT_EQ(list.Add(std::make_unique<Probe>("a", destroyed)), 0);
    Add("b");
    Add("c");
    EXPECT_EQ(list.Add(std::make_unique<Probe>("d", destroyed)), 3);
    EXPECT_EQ(list.NrOfItems(), 4);
}

TEST_F(ItemListTest, DeleteDestroysAndShifts) {
    Probe* a = Add("A");
    Add("B");
    Probe* c = Add("C");
    EXPECT_EQ(list.Delete(1), 0);
    EXPECT_EQ(destroyed, std::vector<std::string>{"B"});
    EXPECT_EQ(list.Items(0), a);
    EXPECT_EQ(list.Items(1), c);
    // C has moved to 1 and two items are left, so 2 is now just past the end. Both bad indexes
    // give -1 without a message.
    EXPECT_EQ(list.Delete(2), -1);
    EXPECT_EQ(list.Delete(-1), -1);
    EXPECT_EQ(list.NrOfItems(), 2);
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(ItemListTest, ClearAndDestructionGoInIndexOrder) {
    Add("A");
    Add("B");
    Add("C");
    list.Clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(list.NrOfItems(), 0);
    {
        TItemList<Probe> other;
        other.Add(std::make_unique<Probe>("X", destroyed));
        other.Add(std::make_unique<Probe>("Y", destroyed));
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"A", "B", "C", "X", "Y"}));
}

TEST_F(ItemListTest, IdentityNotEquality) {
    Add("A");
    Probe stranger("A", destroyed);
    EXPECT_EQ(list.IndexOf(&stranger), -1);
    dialogs.ExpectPlainMessage();
    EXPECT_EQ(list.Remove(&stranger), -1);
    EXPECT_EQ(dialogs.Last().Text, "TItemList.Remove: nem található! ");
    EXPECT_EQ(list.NrOfItems(), 1);
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(ItemListTest, RemoveDeletesByIdentity) {
    Add("A");
    Probe* b = Add("B");
    EXPECT_EQ(list.IndexOf(b), 1);
    // The result is 0 for success, not the index 1 where B stood.
    EXPECT_EQ(list.Remove(b), 0);
    EXPECT_EQ(destroyed, std::vector<std::string>{"B"});
}

TEST_F(ItemListTest, ModifyReplacesAndDestroysTheOld) {
    Add("A");
    Add("B");
    auto n = std::make_unique<Probe>("N", destroyed);
    Probe* raw = n.get();
    EXPECT_EQ(list.ModifyI(1, std::move(n)), 0);
    EXPECT_EQ(destroyed, std::vector<std::string>{"B"});
    EXPECT_EQ(list.Items(1), raw);
}

TEST_F(ItemListTest, ModifyOutOfRangeIsRefusedAndTheItemStaysTheCallers) {
    Add("A");
    // With one item, 1 is the first index past the end; the negative index gets the same message.
    for (int index : {1, 5, -1}) {
        auto x = std::make_unique<Probe>("X", destroyed);
        dialogs.ExpectPlainMessage();
        EXPECT_EQ(list.ModifyI(index, std::move(x)), -1);
        EXPECT_EQ(dialogs.Last().Text, "TItemList.ModifyI: index >= NrOfItems!");
        // A refused call must leave the pointer unmoved despite std::move at the call.
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->name, "X");
    }
    EXPECT_EQ(list.NrOfItems(), 1);
}

// Taking items out in one pass and putting them back: the taken ones in their order, nothing destroyed,
// and the list afterwards exactly as before, item for item.
TEST_F(ItemListTest, TakeOutAndPutBackKeepEveryItemAndItsPlace) {
    const std::vector<std::vector<int>> cases = {{}, {0}, {5}, {0, 5}, {1, 2, 3}, {0, 1, 2, 3, 4, 5}, {2, 4}};
    for (const std::vector<int>& indexes : cases) {
        SCOPED_TRACE(::testing::PrintToString(indexes));
        list.Clear();
        // Clearing the list logs the six probes of the previous case, so the log is emptied after
        // it.
        destroyed.clear();
        std::vector<Probe*> before;
        for (const char* name : {"A", "B", "C", "D", "E", "F"})
            before.push_back(Add(name));

        std::vector<std::unique_ptr<Probe>> taken;
        // The indexes ascend and mean places in the full list: {1, 2, 3} takes B, C and D and
        // leaves A, E, F.
        list.TakeOut(indexes, taken);
        EXPECT_TRUE(destroyed.empty());
        ASSERT_EQ(taken.size(), indexes.size());
        for (std::size_t i = 0; i < indexes.size(); ++i)
            EXPECT_EQ(taken[i].get(), before[static_cast<std::size_t>(indexes[i])]);
        std::vector<Probe*> left;
        for (int i = 0; i < 6; ++i)
            if (std::find(indexes.begin(), indexes.end(), i) == indexes.end())
                left.push_back(before[static_cast<std::size_t>(i)]);
        ASSERT_EQ(list.NrOfItems(), static_cast<int>(left.size()));
        for (int i = 0; i < list.NrOfItems(); ++i)
            EXPECT_EQ(list.Items(i), left[static_cast<std::size_t>(i)]);

        // The same indexes serve again: for {2, 4}, A B D F gets C back at 2 and E at 4.
        list.PutBack(indexes, taken);
        EXPECT_TRUE(destroyed.empty());
        ASSERT_EQ(list.NrOfItems(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(list.Items(i), before[static_cast<std::size_t>(i)]);
    }
}

} // namespace
