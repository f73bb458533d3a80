#pragma once
// The remote keys the game reads, each copied into its own preferences key on every successful
// fetch, in this order. The row says how the remote value is read and stored:
//   Number   a floating-point value, truncated toward zero where the key stores an int;
//   Integer  a 64-bit integer, stored as an int (clamped to the int range);
//   Text     a string stored unchanged (mostly a JSON payload its consumer parses).
// A row with a user property sets it at the same time: for a number row the stored value's
// decimal text, for a text row the decimal text of the payload's `id`, read by the row's reader
// (the consumer's own record where it exists).
#include <array>
#include <optional>
#include <string_view>

namespace Tolva::Glimmer {

enum class RemoteReadKind { Number, Integer, Text };
enum class RemoteStoredType { Int, Float, String };

// The payload's id, or nothing for an empty payload or one that does not read as its record.
using RemotePayloadIdReader = std::optional<int> (*)(std::string_view text, std::string_view sourceName);

struct RemoteKeyRow {
    std::string_view remoteKey;
    RemoteReadKind readAs;
    std::string_view prefsKey;
    RemoteStoredType storedAs;
    std::string_view userProperty = {};             // "" = none
    RemotePayloadIdReader readPayloadId = nullptr;  // text rows with a user property
};

inline constexpr size_t REMOTE_KEY_COUNT = 32;

const std::array<RemoteKeyRow, REMOTE_KEY_COUNT>& RemoteKeyTable();

}  // namespace Tolva::Glimmer
