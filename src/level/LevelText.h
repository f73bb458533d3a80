#pragma once
// The small text format hand-authored levels are written in, converted by `glimmer-levels generate`
// and written by the level editor.
//
//   quantity 20              header lines: bubbles in the cannon, the three goals (optional: the
//   goals 600 1200 1800      tuning sets them), the scripted queue as colour letters
//   queue r b y
//   columns 21               (optional, 21 by default)
//   ---                      then one line per board row, two characters a cell, a cell at column
//   r.r.b.b.y.              x starting at character x, so odd rows are indented by one character
//    r.r.b.b.
//
// A cell: a colour letter (b Blue, d DarkBlue, g Green, y Yellow, r Red, v Violet) and a modifier:
// `.` plain, `#` chains, `=` double chains, `~` water, `%` slime, `*` ice, or another colour letter
// for a half colour. `MM` metal, `XX` diamond, `OO` black hole, `S` + colour letter a sniper, two
// spaces an empty cell.
#include <string>
#include <string_view>

#include "level/BoardData.h"
#include "platform/core/Result.h"

namespace Tolva::Glimmer {

// The level the text describes (rows = the lowest row + 1), or an error naming the line and what
// is wrong. The level is not checked beyond the format: the loader's rules come after.
Platform::Result<BoardData> ParseLevelText(std::string_view text, std::string_view sourceName);

// The board as the format writes it (rows only, no header): used for looking at generated levels.
std::string BoardToText(const BoardData& level);

// The whole level in the format, header and board, as `ParseLevelText` reads it back to the same
// record: quantity, goals, queue and columns, then the rows. An error naming the cell for what the
// format cannot hold (a half colour and a shield on one bubble, a shield it has no letter for).
Platform::Result<std::string> LevelToText(const BoardData& level);

// The colour letter of a colour (b d g y r v), '?' for anything else.
char ColorLetter(BubbleColor color);

}  // namespace Tolva::Glimmer
