#pragma once
// What every glimmer-sim command shares: exit codes, reading a level as the game would, and
// parsing option values by the names the tool prints.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boardcore/MatchingAction.h"
#include "level/BoardData.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer::Sim {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_INTERNAL = 1;
inline constexpr int EXIT_BAD_INPUT = 2;

// A board colour by its member name ("Red"); nullopt for anything else.
std::optional<BubbleColor> ParseColor(const std::string& name);
// The refusal of a --color that names no colour: "--color: 'pink' is not a bubble colour (Blue, …)".
std::string ColorRefusal(const std::string& given);
std::optional<int> ParseInt(const std::string& text);
std::optional<uint64_t> ParseUnsigned(const std::string& text);  // digits only
std::optional<float> ParseFloat(const std::string& text);  // finite numbers only
// Reads the option at args[i], "--name value" or "--name=value", moving i past its value. The
// problem in words, or "" when it reads.
std::string ReadOption(const std::vector<std::string>& args, size_t& i, std::string& name, std::string& value);
// "W:H", a portrait screen shape from 1:4 to 1:1: width / height; nullopt otherwise.
std::optional<float> ParseAspect(const std::string& text);
// The level as the game would load it, or the level checker's lines for a level it refuses.
std::optional<BoardData> ReadLevel(const std::string& path, std::vector<std::string>& problems);
// The same, the checker's lines printed on stderr for a refused level.
std::optional<BoardData> ReadLevelOrReport(const std::string& path);

// Prints "glimmer-sim: <command>: <message>" on stderr; returns EXIT_BAD_INPUT.
int InputError(const char* command, const std::string& message);

// World coordinates as printed: millimetre precision, and never "-0.0".
double Rounded(float v);
nlohmann::ordered_json Point(Tolva::Platform::Vec2 p);

// Board actions as printed, in playback order: type, bubbleIndexInBoard, matchingBubbleColor,
// actionTime, and the zone's cell for a shot taken by a black hole or sniper.
nlohmann::ordered_json ActionsJson(const std::vector<MatchingAction>& actions);
// Colours by name.
nlohmann::ordered_json ColorsJson(const std::vector<BubbleColor>& colors);

}  // namespace Tolva::Glimmer::Sim
