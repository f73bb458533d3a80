#pragma once
// The card that introduces an obstacle at the start of the level where a player first meets it:
// its picture drawn from the game's own sprites, its name and one line on how to beat it. On
// TutorialOnStartGame the first entry of the settings whose level is the level being played opens
// (none: nothing happens); GUINewObstaclePopup_Showing is fired, the popup opens the standard way
// (dimmed to 0.4). Its button ("Got it!") and the close button hide it; once hidden,
// GUINewObstaclePopup_Hiding. While it is up it takes every touch, so the first shot waits for it.
#include <string>
#include <vector>

#include "platform/signals/SignalBus.h"
#include "popups/GUIBasePopup.h"
#include "popups/NoRewardPopups.h"
#include "contracts/WatchedPopupSignals.h"

namespace Tolva::Glimmer {

class LevelLoader;

class GUINewObstaclePopup final : public GUIBasePopup, public IPopupShownBy<GUINewObstaclePopup_Showing> {
public:
    static constexpr int SORTING_ORDER = 320;
    static constexpr float DIM_ALPHA = 0.4f;

    // One sprite of an obstacle's picture, drawn over the ones before it at `scale` of the
    // picture's size.
    struct IconLayer {
        std::string sprite;
        float scale = 1;
    };
    struct NewObstacleData {
        int level = 0;
        std::vector<IconLayer> icon;
        std::string name;
        std::string description;
    };
    struct Settings {
        std::vector<NewObstacleData> obstacles;
        // The introductions the game ships: one obstacle a level, never on a lesson's level.
        static Settings Defaults();
    };

    GUINewObstaclePopup(Tolva::Platform::Scene& scene, const PopupServices& services, Tolva::Platform::SignalBus& signals,
                        const Settings& settings, const LevelLoader& levels);
    ~GUINewObstaclePopup() override;

    // The close button and "Got it!".
    void Close();
    // The entry for `level`, or nullptr.
    const NewObstacleData* ObstacleOf(int level) const;
    const NewObstacleData* pCurrentObstacle() const { return _currentObstacle; }
    const Tolva::Platform::Text& pNameText() const { return *_nameText; }
    // The description as shown, its lines joined.
    std::string pMessage() const;

private:
    void Show(const NewObstacleData& obstacle);

    Tolva::Platform::SignalBus& _signals;
    const Settings& _settings;
    const LevelLoader& _levels;
    Tolva::Platform::Text* _nameText = nullptr;
    Tolva::Platform::Text* _messageText = nullptr;
    Tolva::Platform::Text* _messageText2 = nullptr;
    Tolva::Platform::RectTransform* _obstacleImage = nullptr;
    std::vector<Tolva::Platform::Image*> _iconLayers;
    const NewObstacleData* _currentObstacle = nullptr;
    Tolva::Platform::Subscription _startGame;
};

}  // namespace Tolva::Glimmer
