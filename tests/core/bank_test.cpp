// The numbered bank: lookups by number, creation order kept through removals, the
// current record, a number given twice, and the checked lookups commands make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/bank.h"

namespace nk {
namespace {

struct Rec {
    std::string name;
};

std::vector<int> Order(const NumberedBank<Rec>& bank) {
    std::vector<int> out;
    for (auto& [number, rec] : bank) out.push_back(number);
    return out;
}

TEST(NumberedBank, FindsByNumberAndKeepsCreationOrderThroughRemovals) {
    NumberedBank<Rec> bank;
    for (int n : {5, 1, 9, 3}) bank.Emplace(n, Rec{"r" + std::to_string(n)});
    EXPECT_EQ(Order(bank), (std::vector<int>{5, 1, 9, 3}));
    ASSERT_NE(bank.Find(9), nullptr);
    EXPECT_EQ(bank.Find(9)->name, "r9");
    EXPECT_EQ(bank.Current(), bank.Find(9));
    EXPECT_EQ(bank.Find(2), nullptr);
    EXPECT_EQ(bank.Current()->name, "r9");  // a failed lookup leaves the current record

    EXPECT_TRUE(bank.Remove(9));
    EXPECT_EQ(bank.Current(), nullptr);  // it was current
    EXPECT_FALSE(bank.Remove(9));
    EXPECT_EQ(bank.Find(9), nullptr);
    EXPECT_EQ(Order(bank), (std::vector<int>{5, 1, 3}));
    bank.Emplace(9, Rec{"again"});
    EXPECT_EQ(Order(bank), (std::vector<int>{5, 1, 3, 9}));
    EXPECT_EQ(bank.Find(9)->name, "again");

    bank.Clear();
    EXPECT_TRUE(bank.Empty());
    EXPECT_EQ(bank.Find(5), nullptr);
}

TEST(NumberedBank, NumbersOnBothSidesOfTheArrayIndexBehaveAlike) {
    // Small numbers are found through an array, the others through a hash map.
    const int numbers[] = {-7, 0, 1, 262143, 262144, 1000000, kMaxNumber, 2};
    NumberedBank<Rec> bank;
    for (int n : numbers) bank.Emplace(n, Rec{std::to_string(n)});
    for (int n : numbers) {
        ASSERT_NE(bank.Find(n), nullptr) << n;
        EXPECT_EQ(bank.Find(n)->name, std::to_string(n));
    }
    for (int n : {-6, 3, 262142, 262145, kMaxNumber - 1}) EXPECT_EQ(bank.Find(n), nullptr) << n;
    for (int n : {0, 262144, kMaxNumber}) {
        bank.Emplace(n, Rec{"second"});  // given twice: the first is found until it goes
        EXPECT_EQ(bank.Find(n)->name, std::to_string(n));
        EXPECT_TRUE(bank.Remove(n));
        EXPECT_EQ(bank.Find(n)->name, "second");
        EXPECT_TRUE(bank.Remove(n));
        EXPECT_FALSE(bank.Exists(n));
    }
    EXPECT_EQ(Order(bank), (std::vector<int>{-7, 1, 262143, 1000000, 2}));
}

TEST(NumberedBank, ANumberGivenTwiceFindsTheFirstUntilItGoes) {
    NumberedBank<Rec> bank;
    bank.Emplace(7, Rec{"first"});
    bank.Emplace(8, Rec{"other"});
    bank.Emplace(7, Rec{"second"});
    EXPECT_EQ(bank.Find(7)->name, "first");
    EXPECT_TRUE(bank.Remove(7));
    EXPECT_EQ(bank.Find(7)->name, "second");
    EXPECT_TRUE(bank.Remove(7));
    EXPECT_EQ(bank.Find(7), nullptr);
    EXPECT_EQ(Order(bank), (std::vector<int>{8}));
}

TEST(NumberedBank, ManyRemovalsKeepOrderLookupsAndTheFirstOfATwiceGivenNumber) {
    // Enough removals that the emptied places are closed up more than once on the way.
    NumberedBank<Rec> bank;
    for (int n = 1; n <= 200; ++n) bank.Emplace(n, Rec{std::to_string(n)});
    bank.Emplace(151, Rec{"second 151"});
    for (int n = 1; n <= 200; ++n)
        if (n % 3 != 0 || n < 100) { EXPECT_TRUE(bank.Remove(n)); }
    std::vector<int> expected;
    for (int n = 102; n <= 200; n += 3) expected.push_back(n);
    expected.push_back(151);  // the second record given 151 outlives the first
    EXPECT_EQ(Order(bank), expected);
    EXPECT_EQ(bank.Size(), expected.size());
    EXPECT_EQ(bank.Find(151)->name, "second 151");
    EXPECT_EQ(bank.Find(102)->name, "102");
    EXPECT_EQ(bank.Find(101), nullptr);
    while (!bank.Empty()) bank.Remove(bank.begin()->first);
    EXPECT_EQ(Order(bank), std::vector<int>{});
    bank.Emplace(4, Rec{"four"});
    EXPECT_EQ(Order(bank), std::vector<int>{4});
}

TEST(CheckedBank, RaisesTheModulesCodesForNumbersOutOfRangeAndMissing) {
    int cell = 0;
    ModuleLink link;
    link.errorCell = &cell;
    CheckedBank<Rec> bank(link, 301, 302);
    bank.Emplace(4, Rec{"four"});
    bank.Emplace(kMaxNumber, Rec{"last"});
    struct Case {
        int number, first;
        const char* found;  // null when there is none
        int code;
    } cases[] = {
        {4, 1, "four", 0},
        {kMaxNumber, 1, "last", 0},
        {5, 1, nullptr, 302},
        {0, 1, nullptr, 301},
        {0, 0, nullptr, 302},
        {-1, 0, nullptr, 301},
        {kMaxNumber + 1, 1, nullptr, 301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        cell = 0;
        Rec* r = bank.Lookup(c.number, c.first);
        EXPECT_EQ(r ? r->name : "none", c.found ? c.found : "none");
        EXPECT_EQ(cell, c.code);
        cell = 0;
        EXPECT_EQ(bank.InRange(c.number, c.first), c.code != 301);
        EXPECT_EQ(cell, c.code == 301 ? 301 : 0);
    }
    cell = 0;
    EXPECT_EQ(bank.FindOrReport(kMaxNumber + 1), nullptr);  // no range check
    EXPECT_EQ(cell, 302);
}

}  // namespace
}  // namespace nk
