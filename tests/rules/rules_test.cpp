/*
 * Checks the game's rules on fixed examples: the exact texts, the sums of the square's lines, the
 * sort, and the list of all solutions. The tests share no state. The solutions come from the
 * tests' support code as cell indexes, and are checked here against the square's values and the
 * magic sum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "rules/magic_square.h"
#include "rules/texts.h"
#include "support/solutions.h"

namespace {

struct TextCase {
  std::string actual;
  std::string expected;
};

TEST(Texts, FormatAsTheGameShowsThem) {
  // Numbers are padded to two characters, so 2 becomes " 2" and columns line up. The count reads
  // "solution found" for 1 but only "solutions" from 2 on.
  const TextCase cases[] = {
      {rules::CombinationText(2, 3, 13, 16), " 2, 3,13,16"},
      {rules::CombinationText(1, 4, 14, 15), " 1, 4,14,15"},
      {rules::CombinationText(10, 11, 12, 1), "10,11,12, 1"},
      {rules::SorryText(16, 3, 2, 5, 26), "Sorry, 16+ 3+ 2+ 5 = 26"},
      {rules::SorryText(1, 2, 3, 4, 10), "Sorry,  1+ 2+ 3+ 4 = 10"},
      {rules::SorryText(16, 15, 14, 13, 58), "Sorry, 16+15+14+13 = 58"},
      {rules::AlreadyFoundText(" 2, 3,13,16"), "Solution  2, 3,13,16 already found"},
      {rules::CountMessage(1), "1 user solution found"},
      {rules::CountMessage(2), "2 user solutions"},
      {rules::CountMessage(20), "20 user solutions"},
      {rules::FindNumberText(86), "#86"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(Square, EveryLineAddsUpToTheMagicSum) {
  int diagonal = 0;
  int antiDiagonal = 0;
  for (int i = 0; i < rules::GridSize; ++i) {
    int row = 0;
    int column = 0;
    for (int j = 0; j < rules::GridSize; ++j) {
      // The column comes first: with i fixed as the second argument, j runs along row i.
      row += rules::SquareValueAt(j, i);
      column += rules::SquareValueAt(i, j);
    }
    EXPECT_EQ(row, rules::MagicSum);
    EXPECT_EQ(column, rules::MagicSum);
    diagonal += rules::SquareValueAt(i, i);
    // Runs from the top right cell (3, 0) down to the bottom left (0, 3).
    antiDiagonal += rules::SquareValueAt(rules::GridSize - 1 - i, i);
  }
  EXPECT_EQ(diagonal, rules::MagicSum);
  EXPECT_EQ(antiDiagonal, rules::MagicSum);
  EXPECT_EQ(rules::SquareValueAt(0, 0), 16);
  EXPECT_EQ(rules::SquareValueAt(3, 0), 13);
  EXPECT_EQ(rules::SquareValueAt(0, 3), 4);
  // Cells are numbered row by row from 0, so 6 = 1 * 4 + 2 is row 1, column 2.
  EXPECT_EQ(rules::CellColumn(6), 2);
  EXPECT_EQ(rules::CellRow(6), 1);
}

TEST(ExchangeSort, SortsAscendingInPlace) {
  const std::vector<std::vector<int>> cases = {{16, 3, 2, 13}, {1, 2, 3, 4}, {4, 3, 2, 1},
                                               {5, 5, 1, 5},   {7},          {}};
  // Taken by value, since the sort changes its argument and the cases are const.
  for (std::vector<int> values : cases) {
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    rules::ExchangeSortAscending(values);
    EXPECT_EQ(values, expected);
  }
}

TEST(Solutions, ThereAreEightySixInCellOrder) {
  const auto& sets = solutions::CellSets();
  ASSERT_EQ(sets.size(), 86U);
  EXPECT_EQ(sets.front(), (solutions::CellSet{0, 1, 2, 3}));
  EXPECT_EQ(sets.back(), (solutions::CellSet{12, 13, 14, 15}));
  EXPECT_TRUE(std::is_sorted(sets.begin(), sets.end()));
  std::set<std::vector<int>> distinctValues;
  for (const auto& set : sets) {
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
    std::vector<int> values;
    for (const int cell : set) values.push_back(rules::SquareValues[cell]);
    EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0), rules::MagicSum);
    // Sorted so that the same four values compare equal whatever cells they came from; equal sizes
    // at the end then prove that no solution is listed twice.
    std::sort(values.begin(), values.end());
    distinctValues.insert(values);
  }
  EXPECT_EQ(distinctValues.size(), sets.size());
}

}  // namespace
