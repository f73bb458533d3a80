#pragma once
// Writes every clip the game synthesises as a WAV file, named after its clip
// (bubblePop.wav, music_1.wav, ...), so the sounds can be listened to and checked
// outside the game.
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace Tolva::Platform {

// Makes `dir` if needed and writes one file per effect and music loop; the paths written, or
// an error naming the folder or file that could not be written (files already written stay).
Result<std::vector<std::string>> ExportClips(const std::string& dir);

}  // namespace Tolva::Platform
