/*
 * Checks a map that offers lookup by key together with a predictable enumeration order. Keys lists
 * the entries slot by slot, and a removal leaves a hole that a later new key fills, so the order
 * is plain insertion order only until something is removed. The short tests spell that order out
 * by hand; the last one runs the map beside std::map for many steps and compares lookups and
 * counts, not order.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "boardcore/InsertionOrderMap.h"

namespace Tolva::Glimmer {
namespace {

using Map = InsertionOrderMap<int, std::string>;

TEST(InsertionOrderMap, EnumeratesInInsertionOrder) {
    Map m;
    for (int k : {40, 2, 22, 0}) EXPECT_TRUE(m.Add(k, std::to_string(k)));
    EXPECT_EQ(m.Keys(), (std::vector<int>{40, 2, 22, 0}));
    EXPECT_FALSE(m.Add(2, "again")) << "a duplicate key is refused";
    // The refused Add must also leave the first value untouched.
    EXPECT_EQ(*m.TryGet(2), "2");
}

TEST(InsertionOrderMap, ANewEntryTakesTheSlotOfTheMostRecentlyRemovedOne) {
    struct Step {
        char op;  // '+' add, '-' remove
        int key;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> order;
    };
    // In the second case 1, 2 and 3 fill three slots, then 1 and 3 go. The slot of 3 was freed
    // last, so 5 takes it, and 6 gets the slot of 1, giving 6, 2, 5.
    const std::vector<Case> cases = {
        {"refill a hole", {{'+', 1}, {'+', 2}, {'+', 3}, {'-', 2}, {'+', 4}}, {1, 4, 3}},
        {"last removed first reused",
         {{'+', 1}, {'+', 2}, {'+', 3}, {'-', 1}, {'-', 3}, {'+', 5}, {'+', 6}},
         {6, 2, 5}},
        {"free slots used before growing", {{'+', 1}, {'+', 2}, {'-', 1}, {'+', 7}, {'+', 8}}, {7, 2, 8}},
        {"removing the only entry", {{'+', 9}, {'-', 9}, {'+', 3}, {'+', 4}}, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Map m;
        for (const Step& s : c.steps) {
            if (s.op == '+') m.Add(s.key, "v");
            else EXPECT_TRUE(m.Remove(s.key));
        }
        EXPECT_EQ(m.Keys(), c.order);
        EXPECT_EQ(m.Count(), c.order.size());
    }
}

TEST(InsertionOrderMap, SetKeepsThePositionAndRemovingAbsentKeysIsHarmless) {
    Map m;
    m.Add(1, "a");
    m.Add(2, "b");
    m.Set(1, "changed");
    // Set on an absent key adds it, here at the end because no slot is free.
    m.Set(3, "c");
    EXPECT_EQ(m.Keys(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(*m.TryGet(1), "changed");
    EXPECT_FALSE(m.Remove(99));
    m.Clear();
    EXPECT_TRUE(m.Empty());
    m.Add(5, "x");
    EXPECT_EQ(m.Keys(), (std::vector<int>{5}));
}

TEST(InsertionOrderMap, LongRunsOfAddsAndRemovesAgreeWithAPlainMap) {
    // Board-like keys (even indices, clustered) collide in runs of the hash table; removals in
    // the middle of a run must leave every later key findable.
    InsertionOrderMap<int, int> m;
    std::map<int, int> model;
    uint32_t seed = 7;
    // The 32-bit product wraps around by design, and the shift drops the low bits, which repeat
    // after short cycles in such a generator. The fixed seed makes every run play the same steps.
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int step = 0; step < 20000; ++step) {
        const int key = static_cast<int>(next() % 300) * 2;
        if (next() % 3 == 0) {
            EXPECT_EQ(m.Remove(key), model.erase(key) == 1) << "step " << step;
        } else {
            // Both maps refuse a duplicate and keep the old value, so a stored value is the step
            // at which its key last went in.
            EXPECT_EQ(m.Add(key, step), model.emplace(key, step).second) << "step " << step;
        }
        if (step % 1000 == 999) {
            ASSERT_EQ(m.Count(), model.size());
            for (int k = 0; k < 600; k += 2) {
                const int* v = m.TryGet(k);
                auto it = model.find(k);
                // This has to be an ASSERT: if only the model lacked the key, going on would read
                // it->second from end().
                ASSERT_EQ(v != nullptr, it != model.end()) << "key " << k << " at step " << step;
                if (v) {
                    ASSERT_EQ(*v, it->second);
                }
            }
        }
        // Clearing halfway makes the later sweeps, from step 10999 on, check a table that was
        // filled, emptied and filled again.
        if (step == 10000) {
            m.Clear();
            model.clear();
        }
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
