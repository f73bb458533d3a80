#pragma once
// The level editor, a scene of the game's own window: the level on the game's board, drawn by
// the game's bubble entities at the game's scale (a tall board scrolled with the wheel or the
// arrow and page keys), a palette of every cell kind, the tools, the level's settings, the
// checker's verdict after every change, a play-test in the real game scene, and the bot's
// estimate of how hard the level is. `glimmer --editor [N | FILE]` opens it, and so does the
// sandbox's "editor" button.
//
// What a designer made outlives the scene: the session (the document with its undo history,
// where it is saved, the tool in hand, the bot's run) belongs to the App, so a play-test that
// opens the game scene comes back to the editor with everything as it was.
#include <memory>
#include <string>
#include <vector>

#include "editor/BotEstimate.h"
#include "editor/LevelDocument.h"
#include "platform/app/App.h"
#include "platform/core/Result.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Glimmer::Editor {

inline constexpr int BUILD_INDEX = 13;
// Seconds the end of a play-test stays on screen before the editor comes back.
inline constexpr double PLAY_TEST_END_SECONDS = 1.5;
// Rows of empty cells offered below the lowest cell, to build downwards.
inline constexpr int SPARE_ROWS = 4;

struct EditorSession {
    EditorSession(BoardData level, int number, std::string savePath)
        : document(std::move(level)), number(number), savePath(std::move(savePath)) {}

    LevelDocument document;
    int number;            // the level number play-tests and the bot are told
    std::string savePath;  // where Save writes level_N.json
    std::string status;    // the last thing the editor said
    size_t paletteEntry = 0;
    bool fill = false;           // taps fill regions instead of painting cells
    float scroll = 0;            // rows scrolled down from the top
    double targetWinRate = 0.7;  // for the bot's proposed quantity
    BotEstimate bot;
    // Whether the run's progress is thrown away (its stores in memory or a scratch folder): only
    // then may a play-test play, since a level played selects, unlocks and scores as the game does.
    bool playTestsAllowed = true;
    // The play-test in progress: its subscriptions and the scenes' listener live on the App.
    bool playTesting = false;
    std::vector<Platform::Subscription> playTestSignals;
    Platform::Lifetime appLifetime;  // the project scope's, which the play-test's listeners belong to
};

// Opens what `--editor` names: "" a new level (numbered after the last level file in the
// assets, saved beside them), a number N (the asset's level_N.json), or a file (a level file or
// the text format; a file not there yet starts a new level saved to it). An error naming what
// cannot be opened.
Platform::Result<std::unique_ptr<EditorSession>> OpenEditorSession(const std::string& what,
                                                                   const Platform::Resources& resources);

// Registers the editor scene on the app, working on `session` (which must outlive the app).
void RegisterEditorScene(Platform::App& app, EditorSession& session);

// The level number of a file named level_N.json, else 0.
int LevelNumberOfFile(const std::string& path);

}  // namespace Tolva::Glimmer::Editor
