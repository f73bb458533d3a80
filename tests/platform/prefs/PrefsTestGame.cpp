// A stand-in for the game as far as the preferences store can tell: the App
// opens the store in its data folder, project services write the player's
// progress through IPreferences every frame, and the App saves on every focus
// loss and at quit. The kill test runs it, kills it and starts it again.
//
//   prefs_test_game play DATA_DIR [--player]
//       Writes until killed. Prints "set F" once frame F's writes have
//       returned and "saved F" once a save after them has.
//   prefs_test_game report DATA_DIR [--player]
//       Prints every progress key it finds ("value KEY VALUE", "marker N",
//       "ad-keys N"), counts this start, prints "ready", then obeys its input:
//       "save" saves (and prints "saved"); the end of the input quits.
//
// Every log line goes to stdout as "log LEVEL: TEXT". --player (as root) makes
// every file access that of the unprivileged player, so permission bits apply.
#include <sys/fsuid.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "platform/app/App.h"
#include "platform/app/AppSignals.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/prefs/PrefsTestGame.h"

using namespace Tolva::Platform;
namespace Keys = Tolva::Platform::Testing::PrefsTestGame;

namespace {

// Unbuffered, so a line is out before the next write begins (and before a kill).
void Say(const std::string& line) {
    std::string text = line + "\n";
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) _exit(5);  // the test has gone
        done += static_cast<size_t>(n);
    }
}

class StdoutLogSink final : public ILogSink {
public:
    void Write(const LogLine& line) override { Say("log " + std::string(ToText(line.level)) + ": " + line.text); }
};

// Counts app starts, as the game does at start-up.
class AppStartCounter final : public IInitializable {
public:
    explicit AppStartCounter(IPreferences& prefs) : _prefs(prefs) {}
    void Initialize() override { _prefs.SetInt(Keys::APP_STARTS, _prefs.GetInt(Keys::APP_STARTS) + 1); }

private:
    IPreferences& _prefs;
};

// Writes a frame's progress every frame and loses the focus now and then, so the App saves.
class ProgressWriter final : public IInitializable, public ITickable {
public:
    ProgressWriter(IPreferences& prefs, SignalBus& signals, HeadlessBackend& backend)
        : _prefs(prefs), _signals(signals), _backend(backend) {}

    void Initialize() override {
        // Remote settings copied in at the first start: enough rows for a file of several pages.
        if (!_prefs.HasKey(Keys::AdKey(0)))
            for (int i = 0; i < Keys::AD_KEY_COUNT; ++i) _prefs.SetString(Keys::AdKey(i), Keys::AdValue(i));
        _signals.Subscribe<ApplicationFocusChanged>([this](const ApplicationFocusChanged& focus) {
            if (!focus.hasFocus) Say("saved " + std::to_string(_frame));
        });
    }

    void Tick() override {
        int frame = _frame + 1;
        for (int step = 1; step <= Keys::STEPS; ++step) Keys::Write(_prefs, frame, step);
        _frame = frame;
        Say("set " + std::to_string(frame));
        if (frame % Keys::SAVE_EVERY == 0) {
            _backend.LoseFocusAt(_backend.pFrame() + 1);
            _backend.GainFocusAt(_backend.pFrame() + 2);
        }
    }

private:
    IPreferences& _prefs;
    SignalBus& _signals;
    HeadlessBackend& _backend;
    int _frame = 0;
};

void Report(const IPreferences& prefs) {
    for (const char* key : {Keys::LEVEL, Keys::COINS, Keys::VOLUME, Keys::SCORES, Keys::APP_STARTS})
        if (prefs.HasKey(key)) Say(std::string("value ") + key + " " + Keys::Read(prefs, key));
    int frame = prefs.GetInt(Keys::LEVEL);
    for (int n = frame - 3; n <= frame + 3; ++n)
        if (prefs.HasKey(Keys::MarkerKey(n))) Say("marker " + std::to_string(n));
    int ads = 0;
    for (int i = 0; i < Keys::AD_KEY_COUNT; ++i)
        if (prefs.GetString(Keys::AdKey(i)) == Keys::AdValue(i)) ++ads;
    Say("ad-keys " + std::to_string(ads));
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 2 ? argv[1] : "";
    if ((mode != "play" && mode != "report") || argc > 4 || (argc == 4 && std::string(argv[3]) != "--player")) {
        std::fprintf(stderr, "usage: prefs_test_game play|report DATA_DIR [--player]\n");
        return 2;
    }
    if (argc == 4 && ::geteuid() == 0) {
        ::setfsgid(Keys::PLAYER_ID);
        ::setfsuid(Keys::PLAYER_ID);
    }
    Log::AddSink(std::make_shared<StdoutLogSink>());

    AppSettings settings;
    settings.backend = AppSettings::BackendChoice::Headless;
    settings.dataDir = argv[2];
    settings.logFile = "/dev/null";  // the lines go to stdout; no file that a full disk would refuse
    settings.seed = 1;
    App app(settings, argv[0]);
    IPreferences& prefs = app.pPreferences();
    app.pProject().Bind<AppStartCounter>().FromFactory([&prefs](Container&) {
        return std::make_unique<AppStartCounter>(prefs);
    }).WithLifecycle();

    if (mode == "play") {
        app.pProject().Bind<ProgressWriter>().FromFactory([&app](Container&) {
            return std::make_unique<ProgressWriter>(app.pPreferences(), app.pSignals(), *app.pHeadless());
        }).WithLifecycle();
        // A writer the test forgot to kill stops by itself, with a status that says so.
        app.Run(Keys::PLAY_FRAME_LIMIT);
        return 3;
    }

    Report(prefs);
    app.Start();
    Say("ready");
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "save") {
            app.SaveAll();
            Say("saved");
        }
    }
    return 0;
}
