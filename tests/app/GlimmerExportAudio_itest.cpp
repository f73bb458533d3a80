// glimmer --export-audio DIR writes every effect clip and music loop the game plays as a WAV
// file named after its clip and exits; a folder that cannot be written is refused with exit 1.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/SynthClips.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "services/sound/SoundSettings.h"
#include "services/support/ChildProcess.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

// Puts four little-endian bytes together, lowest first: 44 AC 00 00 in hex gives 0xAC44, which is
// 44100. Each char goes through uint8_t so that a byte of 0x80 or more is not sign-extended over
// the others, and the top byte is widened before its shift because 0x80 << 24 does not fit an int.
// The caller makes sure that at + 3 lies inside the string.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                 static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

TEST(GlimmerExportAudio, WritesAValidWavForEveryClipTheGamePlaysAndExits) {
    Platform::Testing::TempFolder data;
    const std::string dir = data.File("sounds/new");  // made, with its parent
    Testing::ChildProcess exporter({GLIMMER_EXE, "--export-audio", dir});
    ASSERT_TRUE(exporter.pStarted());
    ASSERT_EQ(exporter.WaitForExit(60), 0) << exporter.pOutput();

    // Every clip the sound controller can be asked for, and every music track.
    const SoundSettings settings = SoundSettings::Defaults();
    // Effects first, then music. The list's length is also the number of files expected at the
    // end, so two paths that shared a clip name would leave fewer files than paths and fail there.
    std::vector<std::string> paths(settings.clips.begin(), settings.clips.end());
    paths.insert(paths.end(), settings.musicResourcePaths.begin(), settings.musicResourcePaths.end());
    ASSERT_EQ(settings.musicResourcePaths.size(), 3u);
    for (const std::string& path : paths) {
        const std::string name = SynthClips::ClipName(path);
        SCOPED_TRACE(name);
        const std::string bytes = Platform::Testing::ReadBytes(dir + "/" + name + ".wav");
        // Stops here on a missing or header-only file, because the checks below read fixed offsets
        // up to byte 43 without testing the length.
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
        // A RIFF size leaves out the eight bytes of the tag and of the size field itself.
        EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(bytes.compare(8, 8, "WAVEfmt "), 0);
        EXPECT_EQ(U32(bytes, 16), 16u);  // a plain PCM format chunk
        EXPECT_EQ(U16(bytes, 20), 1u);   // PCM
        EXPECT_EQ(U16(bytes, 22), 1u);   // mono
        EXPECT_EQ(U32(bytes, 24), static_cast<uint32_t>(SynthClips::SAMPLE_RATE));
        // Bytes per second: one channel of two bytes for each sample.
        EXPECT_EQ(U32(bytes, 28), static_cast<uint32_t>(SynthClips::SAMPLE_RATE) * 2);
        EXPECT_EQ(U16(bytes, 32), 2u);
        EXPECT_EQ(U16(bytes, 34), 16u);
        EXPECT_EQ(bytes.compare(36, 4, "data"), 0);
        // The samples start at byte 44, after 12 bytes of RIFF header, 24 of format chunk and 8 of
        // data chunk header.
        EXPECT_EQ(U32(bytes, 40), bytes.size() - 44);
        // The same samples the game plays.
        const PcmClip clip = SynthClips::Synthesize(path).value_or(PcmClip{});
        // Two bytes a sample. A path that cannot be synthesized becomes an empty clip and fails
        // here, since the file holds more than a header. The equal sizes also keep the memcmp
        // below inside the sample buffer.
        ASSERT_EQ(bytes.size() - 44, clip.samples.size() * 2);
        EXPECT_EQ(std::memcmp(bytes.data() + 44, clip.samples.data(), bytes.size() - 44), 0);
        EXPECT_NE(exporter.pOutput().find(name + ".wav"), std::string::npos);
    }
    size_t files = 0;
    // The comparison adds 1 for a .wav entry and 0 for anything else.
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.path().extension() == ".wav";
    EXPECT_EQ(files, paths.size()) << "a clip written twice or a stray file";
}

TEST(GlimmerExportAudio, AFolderThatCannotBeMadeIsRefusedWithExitOne) {
    Platform::Testing::TempFolder data;
    const std::string file = data.File("taken");
    // A regular file stands where the export needs a parent folder, so "taken/sounds" cannot be
    // created. The temporary stream closes at the end of this statement, so the text is on disk
    // before the child starts.
    std::ofstream(file) << "not a folder";
    Testing::ChildProcess exporter({GLIMMER_EXE, "--export-audio", file + "/sounds"});
    ASSERT_TRUE(exporter.pStarted());
    EXPECT_EQ(exporter.WaitForExit(60), 1);
    EXPECT_EQ(Platform::Testing::ReadBytes(file), "not a folder") << "the file in the way was touched";
}

}  // namespace
}  // namespace Tolva::Glimmer
