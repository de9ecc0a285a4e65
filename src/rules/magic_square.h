#pragma once

#include <array>
#include <span>

// The square, its magic sum and the fixed numbers of the game.
namespace rules {

inline constexpr int GridSize = 4;
inline constexpr int CellCount = GridSize * GridSize;

// Row order: the value in column c, row r is SquareValues[r * GridSize + c].
inline constexpr std::array<int, CellCount> SquareValues{16, 3, 2, 13, 5, 10, 11, 8,
                                                         9,  6, 7, 12, 4, 15, 14, 1};

inline constexpr int MagicSum = 34;
inline constexpr int PickSize = 4;
inline constexpr int RevealThreshold = 20;  // user solutions before "Show me" appears
inline constexpr int SolutionCount = 86;    // sets of four cells adding up to MagicSum
inline constexpr int TimedMessageMs = 1500;
inline constexpr int WalkPauseMs = 1000;

// Cells are numbered 0..15 in row order.
constexpr int CellColumn(int index) { return index % GridSize; }
constexpr int CellRow(int index) { return index / GridSize; }
constexpr int SquareValueAt(int column, int row) { return SquareValues[row * GridSize + column]; }

// Ascending sort by exchanges: each position i is compared with every later j and swapped
// when the later value is smaller.
void ExchangeSortAscending(std::span<int> values);

}  // namespace rules
