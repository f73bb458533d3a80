/*
 * Synthesises the effect and music clips in parallel and saves them as WAV files in one folder.
 * Results keep the index of their path, so the write loop can pair paths[i] with clips[i]; the
 * first failed write ends the export with an error.
 */
#include "platform/audio/AudioExport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/audio/SynthClips.h"
#include "platform/log/Format.h"
#include "platform/parallel/ParallelFor.h"

namespace Tolva::Platform {

Result<std::vector<std::string>> ExportClips(const std::string& dir) {
    namespace fs = std::filesystem;
    if (dir.empty()) return Error{"expected a folder"};
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        return Error{Format("the folder '{0}' could not be made ({1})", dir, ec ? ec.message() : "something else stands there")};
    }
    std::vector<std::string> paths = SynthClips::EffectPaths();
    for (const std::string& music : SynthClips::MusicPaths()) paths.push_back(music);
    // Each clip is made on its own: in parallel, then written in order.
    std::vector<std::optional<PcmClip>> clips =
        ParallelMap<std::optional<PcmClip>>(paths.size(), [&paths](size_t i) { return SynthClips::Synthesize(paths[i]); });
    std::vector<std::string> written;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string file = (fs::path(dir) / (SynthClips::ClipName(paths[i]) + ".wav")).string();
        // A path that gives no clip still gets a file, encoded from an empty clip, so a full
        // export returns one entry per path.
        const std::vector<uint8_t> wav = SynthClips::EncodeWav(clips[i].value_or(PcmClip{SynthClips::SAMPLE_RATE, {}}));
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        // Closing flushes the buffer, so a write that fails only then is seen by the test below.
        out.close();
        if (!out) return Error{Format("'{0}' could not be written ({1})", file, std::strerror(errno))};
        written.push_back(file);
    }
    return written;
}

}  // namespace Tolva::Platform
