/*
 * Pins down Shuffle and Swap, including the exact bias of the shuffle and the number of random
 * draws it uses. Scripted draws are used where the resulting order must be exact, seeded ones
 * where only the draw count and the elements matter. The fixture seeds before each test and clears
 * the script after it, because Random is shared by the whole program.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "selection/MyExtensions.h"

namespace chicane {
namespace {

class MyExtensionsTest : public ::testing::Test {
protected:
    MyExtensionsTest() { Random::Seed(7); }
    ~MyExtensionsTest() override { Random::ClearScript(); }
};

// Step i swaps position i with one drawn from the whole list, which makes 27 draw sequences for 6
// orders. As 27 is not a multiple of 6, the counts cannot be equal: 4 + 5 + 5 + 5 + 4 + 4 = 27.
TEST_F(MyExtensionsTest, ShuffleOfThreeOverAllTwentySevenDrawSequencesGivesTheUnevenOrderCounts) {
    std::map<std::string, int> orders;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 3; ++c) {
                Random::Script({a, b, c});
                std::vector<std::string> list{"a", "b", "c"};
                Shuffle(list);
                EXPECT_EQ(Random::IntDraws(), 3u);
                orders[list[0] + list[1] + list[2]]++;
            }
    const std::map<std::string, int> expected{{"abc", 4}, {"acb", 5}, {"bac", 5},
                                              {"bca", 5}, {"cab", 4}, {"cba", 4}};
    EXPECT_EQ(orders, expected);
}

TEST_F(MyExtensionsTest, ShuffleDrawsOncePerElementAndKeepsTheElements) {
    struct Case {
        std::vector<int> list;
    };
    for (const Case& c : {Case{{}}, Case{{42}}, Case{{1, 2, 2, 3, 5, 8, 13}}}) {
        SCOPED_TRACE(c.list.size());
        // Seeding also restarts the draw count, which is compared with the size of this case
        // alone.
        Random::Seed(99);
        std::vector<int> shuffled = c.list;
        Shuffle(shuffled);
        EXPECT_EQ(Random::IntDraws(), c.list.size());
        // A multiset is needed because 2 occurs twice; a plain set would not notice one of them
        // getting lost.
        std::multiset<int> before(c.list.begin(), c.list.end()), after(shuffled.begin(), shuffled.end());
        EXPECT_EQ(after, before);
    }
}

TEST_F(MyExtensionsTest, WorksOnAnyIndexableList) {
    // Draws 2, 0, 1 for each list: swaps (0, 2), (1, 0), (2, 1) turn (p, q, r) into (q, p, r).
    Random::Script({2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1});
    std::array<int, 3> array{1, 2, 3};
    std::deque<char> deque{'a', 'b', 'c'};
    std::vector<bool> bits{true, false, false};
    std::vector<std::string> words{"one", "two", "three"};
    // The four calls use up one script of twelve draws, three each. The first goes (1, 2, 3), (3,
    // 2, 1), (2, 3, 1), (2, 1, 3).
    Shuffle(array);
    Shuffle(deque);
    // Elements of vector<bool> are proxies, so a swap that binds them to bool& would not compile.
    Shuffle(bits);
    MyExtensions::Shuffle(words);
    EXPECT_EQ(array, (std::array<int, 3>{2, 1, 3}));
    EXPECT_EQ(deque, (std::deque<char>{'b', 'a', 'c'}));
    EXPECT_EQ(bits, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(words, (std::vector<std::string>{"two", "one", "three"}));
}

TEST_F(MyExtensionsTest, SwapExchangesTwoElementsAndLeavesTheListWithTheSameIndex) {
    std::vector<std::string> list{"a", "b", "c"};
    Swap(list, 0, 2);
    EXPECT_EQ(list, (std::vector<std::string>{"c", "b", "a"}));
    Swap(list, 1, 1);
    EXPECT_EQ(list, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(Random::IntDraws(), 0u);
}

}  // namespace
}  // namespace chicane
