#pragma once
// The remote keys the game reads, each copied into its own preferences key on every successful
// fetch, in this order. The row says how the remote value is read and stored:
//   Number   a floating-point value, truncated toward zero where the key stores an int;
//   Integer  a 64-bit integer, stored as an int;
//   Text     a string stored unchanged (mostly a JSON payload its consumer parses).
// A row with a user property sets it at the same time: for a number row the stored value's
// decimal text, for a text row the decimal text of the payload's `id`, read by the row's reader
// (the consumer's own record where it exists).
//
// Every number and integer row also says what its key may hold (RemoteNumberLimits): the range
// that means something to its consumer (a wait the player would sit through is a minute at most,
// a count no more than the game can use) and the value the consumer uses while the key was never
// written. A fetched value that is not a number, or whose stored value would lie outside the
// range, is not stored: the key gets that default instead, with a warning naming the remote key.
// A key the remote side does not define is stored as 0 (every range holds it). Consumers read these
// keys through ReadStoredRemoteInt / ReadStoredRemoteFloat, which apply the same range to what
// an earlier run stored.
#include <array>
#include <optional>
#include <string_view>

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

enum class RemoteReadKind { Number, Integer, Text };
enum class RemoteStoredType { Int, Float, String };

// The payload's id, or nothing for an empty payload or one that does not read as its record.
using RemotePayloadIdReader = std::optional<int> (*)(std::string_view text, std::string_view sourceName);

// What a number row may store: min..max inclusive, and the consumer's default.
struct RemoteNumberLimits {
    double min = 0;
    double max = 0;
    double fallback = 0;

    bool Holds(double value) const { return value >= min && value <= max; }  // false for NaN
};

struct RemoteKeyRow {
    std::string_view remoteKey;
    RemoteReadKind readAs;
    std::string_view prefsKey;
    RemoteStoredType storedAs;
    std::string_view userProperty = {};             // "" = none
    RemotePayloadIdReader readPayloadId = nullptr;  // text rows with a user property
    RemoteNumberLimits limits = {};                 // number and integer rows
};

inline constexpr size_t REMOTE_KEY_COUNT = 32;

const std::array<RemoteKeyRow, REMOTE_KEY_COUNT>& RemoteKeyTable();

// The number or integer row whose preferences key this is; nothing for any other key.
const RemoteKeyRow* FindRemoteNumberRow(std::string_view prefsKey);

// What a consumer reads from a remote number key: the stored value; the row's default while the
// key was never written; and the default with a warning naming the key when what is stored lies
// outside the row's range. A key that is not a number row of the table is a fault of the caller:
// an error line, and 0.
int ReadStoredRemoteInt(const Tolva::Platform::IPreferences& prefs, std::string_view prefsKey);
float ReadStoredRemoteFloat(const Tolva::Platform::IPreferences& prefs, std::string_view prefsKey);

}  // namespace Tolva::Glimmer
