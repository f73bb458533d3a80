/*
 * Draws two kinds of PNG from a folder of level files: a contact sheet of boards, and a chart of
 * measured win rates against their targets. Both commands read their options into a map, settle
 * the folder, build one DrawList in world units and hand it to Save, which renders it offscreen
 * and writes the file. The manifest is optional for the sheet, where it only adds to captions, but
 * the plot has nothing to show without it. Bad options or unusable input return 2, a failure to
 * render or write returns 1, and success returns 0.
 */
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "Generator.h"
#include "HardLevels.h"
#include "bubbles/BubbleSettings.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/log/Format.h"
#include "platform/resources/Resources.h"

namespace Tolva::Glimmer::Levels {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

const char* const PICTURES_USAGE =
    "sheet --from N --to M --out FILE.png [--dir DIR]\n"
    "        A contact sheet of levels N … M (at most 100) from DIR (default: the asset folder's\n"
    "        Data/Levels), each board drawn with the game's own bubble, shield and half-colour\n"
    "        sprites under its number, tier and bubble quantity, six to a row.\n"
    "plot --out FILE.png [--dir DIR]\n"
    "        The difficulty curve from DIR/manifest.json, measured against its target: the\n"
    "        average player's win rate on the check seeds, apart from those that set the\n"
    "        quantity (dots, hard levels red), each level's target (grey), the smooth curve\n"
    "        (white), running means of the average (yellow) and the weak player (orange), drawn\n"
    "        by the game's software renderer.\n";

namespace {

// Half the square root of three: the distance between the rows of a hexagonal packing when bubbles
// are one unit across, the size a board has at scale 1.
constexpr float ROW_HEIGHT = 0.8660254f;
constexpr float SCREEN_ASPECT = 9.0f / 16.0f;  // the renderer's viewport

// Reads the arguments as pairs of "--name" and value, storing the name without its dashes. A word
// without the dashes, or a last name with no value after it, goes into `bad` and ends the parsing,
// so the map then holds only the pairs before it. A name given twice keeps its last value. The
// value itself is not examined: in "--out --dir", "--dir" becomes the file name.
std::map<std::string, std::string> Options(const std::vector<std::string>& args, std::string& bad) {
    std::map<std::string, std::string> o;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!args[i].starts_with("--") || i + 1 >= args.size()) {
            bad = args[i];
            return o;
        }
        o[args[i].substr(2)] = args[i + 1];
        ++i;
    }
    return o;
}

// An explicit --dir is used as it stands, without looking for the asset folder. Otherwise the
// result hangs on the asset root found from the executable's path, and is empty when there is
// none; the callers turn that into an input error.
std::optional<fs::path> Folder(const std::map<std::string, std::string>& o, const std::string& executable) {
    if (o.contains("dir")) return fs::path(o.at("dir"));
    const std::string root = FindDefaultAssetRoot(executable);
    if (root.empty()) return std::nullopt;
    return fs::path(root) / "Data" / "Levels";
}

// Indexes the manifest's entries by level number. An unreadable file, malformed JSON (parsed with
// exceptions off) or a missing "levels" gives an empty map, so callers can't tell these cases
// apart. Of two entries for one level the later wins. An entry without a number lands under 0,
// which the sheet does not look up and the plot's panels leave out.
std::map<int, nlohmann::json> Manifest(const fs::path& folder) {
    std::map<int, nlohmann::json> out;
    Result<std::string> text = ReadRegularFile((folder / "manifest.json").string(), 8 * 1024 * 1024);
    if (!text) return out;
    const nlohmann::json j = nlohmann::json::parse(text.Value(), nullptr, false);
    if (j.is_discarded() || !j.contains("levels")) return out;
    for (const auto& e : j["levels"]) out[e.value("level", 0)] = e;
    return out;
}

DrawItem Sprite(const std::string& name, Vec2 centre, float size) {
    DrawItem d;
    d.sprite = name;
    d.center = centre;
    d.size = {size, size};
    d.color = Color{1, 1, 1, 1};
    return d;
}

DrawItem Rect(Vec2 centre, Vec2 size, Color color) {
    DrawItem d;
    d.kind = DrawItem::Kind::Rect;
    d.center = centre;
    d.size = size;
    d.color = color;
    return d;
}

DrawItem Label(const std::string& text, Vec2 at, float size, TextAlign align = TextAlign::Center) {
    DrawItem d;
    d.kind = DrawItem::Kind::Text;
    d.text = text;
    d.center = at;
    d.fontSize = size;
    d.align = align;
    d.color = Color{0.92f, 0.94f, 1, 1};
    return d;
}

// Last step of both commands; its result is their exit code. The renderer's readiness is checked
// before drawing, and the "wrote" line appears only once the PNG is saved.
int Save(const DrawList& list, int width, int height, const std::string& out) {
    OffscreenRenderer renderer(width, height);
    if (!renderer.pIsReady()) {
        std::fputs("glimmer-levels: the software renderer could not start\n", stderr);
        return 1;
    }
    renderer.Draw(list);
    if (!renderer.SavePng(out)) {
        std::fprintf(stderr, "glimmer-levels: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", out.c_str(), width, height);
    return 0;
}

}  // namespace

int Sheet(const std::vector<std::string>& args, const std::string& executable) {
    std::string bad;
    std::map<std::string, std::string> o = Options(args, bad);
    if (!bad.empty() || !o.contains("from") || !o.contains("to") || !o.contains("out")) {
        std::fputs("glimmer-levels: sheet: needs --from N --to M --out FILE.png [--dir DIR]\n", stderr);
        return 2;
    }
    // A number that does not parse throws and leaves its variable at 0, which the range check
    // below refuses: from = 0 fails `from < 1`, and to = 0 fails `to < from`.
    int from = 0, to = 0;
    try {
        from = std::stoi(o["from"]);
        to = std::stoi(o["to"]);
    } catch (...) {
    }
    // Both ends count, so the difference may be 99 at most: 1 to 100 passes, 1 to 101 is refused.
    if (from < 1 || to < from || to > LAST_LEVEL || to - from >= 100) {
        std::fputs("glimmer-levels: sheet: --from N --to M must name 1 to 100 levels between 1 and 2500\n", stderr);
        return 2;
    }
    const std::optional<fs::path> folder = Folder(o, executable);
    if (!folder) {
        std::fputs("glimmer-levels: sheet: no asset folder found; name --dir\n", stderr);
        return 2;
    }
    const std::map<int, nlohmann::json> manifest = Manifest(*folder);
    const BubbleSettings bubbles = BubbleSettings::Default();
    const ShieldSettings shields = ShieldSettings::Default();
    const HalfColorSettings halves = HalfColorSettings::Default();

    // Each thumbnail is one board 11 units wide, in a cell 12 wide and as tall as the tallest board.
    std::vector<std::pair<int, BoardData>> levels;
    // All cells get the height of the tallest board, so every level is loaded before anything is
    // laid out. Starting from 1 keeps the height positive.
    int tallest = 1;
    // One missing or invalid level ends the command before anything is drawn; there are no sheets
    // with gaps.
    for (int n = from; n <= to; ++n) {
        const fs::path file = *folder / Format("level_{0}.json", n);
        Result<std::string> text = ReadRegularFile(file.string(), BoardData::MAX_FILE_BYTES);
        if (!text) {
            std::fprintf(stderr, "glimmer-levels: sheet: %s\n", text.ErrorMessage().c_str());
            return 2;
        }
        Result<BoardData> level = ParseBoardDataText(text.Value(), file.string());
        if (!level) {
            std::fprintf(stderr, "glimmer-levels: sheet: %s\n", level.ErrorMessage().c_str());
            return 2;
        }
        tallest = std::max(tallest, level->rows);
        levels.emplace_back(n, level.Value());
    }
    // The renderer draws into the game's portrait (9:16) viewport: as many thumbnails a row as
    // bring the sheet nearest that shape.
    const float cellW = 12, cellH = tallest * ROW_HEIGHT + 2.4f;
    const int count = static_cast<int>(levels.size());
    int PER_ROW = 1;
    // Tries each number of columns and compares the logarithms of the aspect ratios, so that twice
    // too wide counts as much as twice too tall. The division rounds up to count a partly filled
    // last row. With 20 levels and a tallest board of 12 rows, a cell is about 12.79 high: 3
    // columns need 7 rows (aspect 0.40), 4 columns need 5 (0.75), and 4 is nearer to 0.5625. On a
    // tie the smaller number of columns stays.
    for (int k = 1; k <= count; ++k) {
        const float aspect = k * cellW / (((count + k - 1) / k) * cellH);
        const float best = PER_ROW * cellW / (((count + PER_ROW - 1) / PER_ROW) * cellH);
        if (std::abs(std::log(aspect / SCREEN_ASPECT)) < std::abs(std::log(best / SCREEN_ASPECT))) PER_ROW = k;
    }
    const int rows = (count + PER_ROW - 1) / PER_ROW;
    const int columns = std::min(PER_ROW, count);
    const float worldW = columns * cellW, worldH = rows * cellH;
    // The view must hold the sheet in both directions. In the example of 4 columns and 5 rows the
    // sheet is 48 wide and about 64 high, but a width of 48 needs a view 85.3 high, so the width
    // decides and space is left above and below.
    const float viewH = std::max(worldH, worldW / SCREEN_ASPECT);
    DrawList list;
    list.camera = {{worldW / 2, -worldH / 2}, viewH / 2, SCREEN_ASPECT};
    // Cells fill row by row from the top left, with y falling below 0. With 4 columns, index 5 is
    // column 1 of row 1, so left is 12 and top is minus one cell height.
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& [n, level] = levels[i];
        const float left = static_cast<float>(i % PER_ROW) * cellW, top = -static_cast<float>(i / PER_ROW) * cellH;
        list.items.push_back(Rect({left + cellW / 2, top - cellH / 2}, {cellW - 0.3f, cellH - 0.3f}, Color{0.14f, 0.17f, 0.26f, 1}));
        std::string caption = Format("{0}", n);
        // A level missing from the manifest keeps its bare number as caption.
        if (const auto it = manifest.find(n); it != manifest.end())
            caption += Format("  {0}  {1} bubbles", it->second.value("tier", ""), level.bubbleQuantity);
        list.items.push_back(Label(caption, {left + cellW / 2, top - 0.8f}, 0.55f));
        // Boards wider than 11 units shrink to fit the cell, and narrower ones are not enlarged.
        // With 21 columns the factor is 11 / 22 * 2 = 1; with 43 it is 0.5.
        const float scale = std::min(1.0f, 11.0f / (level.columns + 1) * 2);
        for (const BoardData_Bubble& b : level.bubbles) {
            // x counts half bubbles, so neighbours in a row are 2 apart. At scale 1, x = 0 puts
            // the centre at left + 1 and x = 20 at left + 11, which leaves half a unit free on
            // each side of the 12-unit cell. The 1.9 at the top makes room for the caption.
            const Vec2 at{left + 0.5f + (b.x * 0.5f + 0.5f) * scale, top - 1.9f - b.y * ROW_HEIGHT * scale};
            const BubbleData* data = bubbles.GetBubbleByType(b.bubbleType, b.bubbleColor);
            // A type and colour without settings still shows up, as the placeholder sprite. The
            // half-colour and shield sprites are added after their bubble at the same place and
            // size, and are left out when their type has no settings.
            list.items.push_back(Sprite(data ? data->icon : "placeholder", at, scale));
            if (b.halfColorType != HalfColorType::None)
                if (const HalfColorData* h = halves.GetHalfColorByType(b.halfColorType)) list.items.push_back(Sprite(h->icon, at, scale));
            if (b.shieldType != ShieldType::None)
                if (const ShieldData* s = shields.GetShieldByType(b.shieldType)) list.items.push_back(Sprite(s->icon, at, scale));
        }
    }
    // 1350 by 2400 is exactly 9:16, matching the camera's aspect.
    return Save(list, 1350, 2400, o["out"]);
}

int Plot(const std::vector<std::string>& args, const std::string& executable) {
    std::string bad;
    std::map<std::string, std::string> o = Options(args, bad);
    if (!bad.empty() || !o.contains("out")) {
        std::fputs("glimmer-levels: plot: needs --out FILE.png [--dir DIR]\n", stderr);
        return 2;
    }
    const std::optional<fs::path> folder = Folder(o, executable);
    // No folder and an unusable manifest both end as an empty map, so one message covers them.
    const std::map<int, nlohmann::json> manifest = folder ? Manifest(*folder) : std::map<int, nlohmann::json>{};
    if (manifest.empty()) {
        std::fputs("glimmer-levels: plot: no manifest.json with levels in the level folder\n", stderr);
        return 2;
    }
    // Four panels of 625 levels, stacked to fill the renderer's portrait viewport. In a panel x is
    // 50 units for 625 levels, the win rate 0 … 1 its height.
    constexpr float W = 60, H = W / SCREEN_ASPECT, X0 = 6, PANEL_W = 50, PANEL_H = 17, PANEL_STEP = 24.5f;
    // Four panels of 625 levels make 2500, which is LAST_LEVEL. A change to that constant needs a
    // new division here.
    constexpr int PER_PANEL = 625;
    constexpr int WINDOW = 12;  // levels each side of the running means
    DrawList list;
    list.clearColor = Color{0.07f, 0.08f, 0.12f, 1};
    list.camera = {{W / 2, H / 2}, H / 2, SCREEN_ASPECT};
    const Color axis{0.6f, 0.62f, 0.7f, 1}, grid{0.2f, 0.22f, 0.3f, 1};
    const Color measuredDot{0.35f, 0.8f, 1, 0.75f}, hardDot{1, 0.3f, 0.3f, 1}, curveLine{1, 1, 1, 0.9f},
        targetDot{0.55f, 0.57f, 0.65f, 0.8f}, meanLine{1, 0.85f, 0.2f, 1}, weakLine{1, 0.5f, 0.2f, 0.9f};
    list.items.push_back(Label("The average player's win rate (glimmer-bot --noise 2.0, on check seeds apart from the quantity's)",
                               {W / 2, H - 2.2f}, 0.8f));
    list.items.push_back(Label("dots: each level (hard red); grey: its target; white: the curve; yellow: running mean; "
                               "orange: the weak player's (noise 3.5) running mean",
                               {W / 2, H - 3.6f}, 0.55f));
    // Looks for the key before indexing, because operator[] on a const json object requires the
    // key to exist. A missing or non-numeric rate gives nothing, so that point is left out and not
    // drawn at 0.
    auto rate = [&](const nlohmann::json& e, const char* key) {
        return e.contains(key) && e[key].is_number() ? std::optional<float>(e[key].get<float>()) : std::nullopt;
    };
    // Averages the rates found within WINDOW levels on each side, dividing by the number found. It
    // starts at 13 because levels 1 to 12 are hand-written and not on the curve: level 13 averages
    // 13 to 25, level 100 averages 88 to 112. The window reaches across panel borders, so the line
    // does not jump there.
    auto runningMean = [&](int n, const char* key) {
        float sum = 0;
        int count = 0;
        for (int m = std::max(13, n - WINDOW); m <= n + WINDOW; ++m)
            if (const auto it = manifest.find(m); it != manifest.end())
                if (const auto r = rate(it->second, key)) sum += *r, ++count;
        return count ? std::optional<float>(sum / count) : std::nullopt;
    };
    for (int panel = 0; panel < 4; ++panel) {
        // The bottom of the panel, which is a win rate of 0. H is about 106.7, so the first panel
        // starts at 81.7 and the fourth at 8.2, above the "level" label at 1.2.
        const float y0 = H - 8 - PANEL_H - panel * PANEL_STEP;
        const int first = panel * PER_PANEL;
        for (int i = 0; i <= 4; ++i) {
            const float y = y0 + PANEL_H * i / 4.0f;
            list.items.push_back(Rect({X0 + PANEL_W / 2, y}, {PANEL_W, 0.06f}, grid));
            list.items.push_back(Label(Format("{0}%", i * 25), {X0 - 0.6f, y - 0.25f}, 0.6f, TextAlign::Right));
        }
        // Ticks include both ends, so a border such as 625 is labelled on two panels, while its
        // data belongs to the first of them only.
        for (int n = first; n <= first + PER_PANEL; n += 125) {
            const float x = X0 + (n - first) * PANEL_W / PER_PANEL;
            list.items.push_back(Rect({x, y0 - 0.3f}, {0.08f, 0.6f}, axis));
            list.items.push_back(Label(Format("{0}", n), {x, y0 - 1.6f}, 0.6f));
        }
        list.items.push_back(Rect({X0 + PANEL_W / 2, y0}, {PANEL_W, 0.08f}, axis));
        for (const auto& [n, e] : manifest) {
            // A panel holds first + 1 to first + 625, so each level from 1 to 2500 falls in
            // exactly one panel.
            if (n <= first || n > first + PER_PANEL) continue;
            // One level is 50 / 625 = 0.08 units wide: level 750 in the second panel is at 6 + 125
            // * 0.08 = 16.
            const float x = X0 + (n - first) * PANEL_W / PER_PANEL;
            if (const auto t = rate(e, "targetWinRate")) list.items.push_back(Rect({x, y0 + *t * PANEL_H}, {0.12f, 0.12f}, targetDot));
            if (n > 12) list.items.push_back(Rect({x, y0 + static_cast<float>(CurveWinRate(n)) * PANEL_H}, {0.1f, 0.1f}, curveLine));
        }
        // A second pass, so that all measured dots of the panel come after its targets and curve
        // in the draw list; the running means follow in a third.
        for (const auto& [n, e] : manifest) {
            if (n <= first || n > first + PER_PANEL) continue;
            const float x = X0 + (n - first) * PANEL_W / PER_PANEL;
            const auto r = rate(e, "averageWinRate");
            if (!r) continue;
            const bool hard = IsHardLevel(n);
            const float size = hard ? 0.32f : 0.2f;
            list.items.push_back(Rect({x, y0 + *r * PANEL_H}, {size, size}, hard ? hardDot : measuredDot));
        }
        // Walks the level numbers and not the manifest's entries, so a level without a measurement
        // still gets a mean from its neighbours.
        for (int n = std::max(13, first + 1); n <= first + PER_PANEL; ++n) {
            const float x = X0 + (n - first) * PANEL_W / PER_PANEL;
            if (const auto m = runningMean(n, "weakWinRate")) list.items.push_back(Rect({x, y0 + *m * PANEL_H}, {0.12f, 0.14f}, weakLine));
            if (const auto m = runningMean(n, "averageWinRate")) list.items.push_back(Rect({x, y0 + *m * PANEL_H}, {0.12f, 0.18f}, meanLine));
        }
    }
    list.items.push_back(Label("level", {X0 + PANEL_W / 2, 1.2f}, 0.7f));
    return Save(list, 1350, 2400, o["out"]);
}

}  // namespace Tolva::Glimmer::Levels
