#pragma once
#include <cstdint>

// The keyboard's LED layout as its effects walk it, in frame indexes (UI key indexes 0 to 169; the
// keys of the keyboard are 0 to 125). kEmpty (170) marks an empty cell of the byte tables and 255 one
// of the 23 x 7 matrix. Every accessor bounds its indexes and answers kEmpty outside its table.
class CKeyboardLightTables {
public:
    static constexpr uint8_t kEmpty = 170;
    static constexpr uint8_t kNone7 = 255;
    static constexpr int kColumns = 23;
    static constexpr int kRows = 6;
    static constexpr int kRows7 = 7;
    static constexpr int kDiagonals = 12;
    static constexpr int kDiagonalCells = 12;
    static constexpr int kKeyOrderCount = 126;
    static constexpr int kStarPickCount = 111;
    static constexpr int kStarPicksUsed = 104;
    static constexpr int kChaseCount = 170;
    static constexpr int kTwinkleCount = 192;
    static constexpr int kSweepSteps = 52;
    static constexpr int kSweepCells = 12;
    static constexpr int kScriptSteps = 20;
    static constexpr int kScriptCells = 6;
    static constexpr int kScriptPairs = 16;
    // Frame indexes below this are keys; the effects that walk the layout leave the rest alone.
    static constexpr int kKeyLeds = 126;

    static uint8_t Matrix(int column, int row);  // 23 x 6, row 0 top
    static uint8_t Matrix7(int column, int row); // 23 x 7, kNone7 for none
    static uint8_t Diagonal(int diagonal, int cell);
    static uint8_t KeyOrder(int index);
    static uint8_t StarPick(int index); // 0 to 110, an index into the key order
    static uint8_t Chase(int index);
    static uint8_t TwinkleCurve(int index);           // 0 outside the curve
    static uint8_t TwinkleStart(int column, int row); // 0 outside the matrix
    static uint8_t Sweep(int step, int cell);
    static uint8_t Script(int step, int cell);
    static uint8_t ScriptPair(int pair, int which); // which 0 or 1

    // The code itself when it is an entry of the key order, else kEmpty.
    static uint8_t FindKeyCode(int code);
    // The first cell (column-major, rows top to bottom) of the 23 x 6 matrix that holds `led`.
    static bool FindInMatrix(int led, int& column, int& row);
};
