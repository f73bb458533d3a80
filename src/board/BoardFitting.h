#pragma once
// Fitting the camera and the background to a level's width, and putting the scene's background
// sprite on its renderers. Run by the level's loading, after the board has loaded.
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardView.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer {

class CameraSizeController {
public:
    // The narrowest screen whose width the height rule still fits: 9:16.
    static constexpr float NARROWEST_WIDE_ASPECT = 0.5625f;

    CameraSizeController(BoardView& view, const Board& board) : _view(view), _board(board) {}

    // The board's width always fits the screen's width: on screens wider than 9:16 the camera
    // shows what a 9:16 screen shows and more at the sides; on narrower ones it grows taller.
    // With part of the screen cleared (the view's ScreenClearance), the open part is the screen
    // the rule fits, and the camera grows to cover the cleared part beyond it.
    void UpdateSizeDependOnLevel();
    static float OrthographicSizeFor(float boardHalfWidth, float aspect);

private:
    BoardView& _view;
    const Board& _board;
};

class BackgroundResize {
public:
    BackgroundResize(BoardView& view, const Tolva::Platform::ISpriteCatalog& sprites) : _view(view), _sprites(sprites) {}

    // Scales the background so that it fills the screen's height (x and y alike; z = 1).
    void UpdateBackgroundSizeDependOnLevel();

private:
    BoardView& _view;
    const Tolva::Platform::ISpriteCatalog& _sprites;
};

// Puts the scene's background sprite (one of the backgrounds, drawn at random per scene) on every
// image and sprite renderer it lists, once, when it is constructed.
class RandomBackground {
public:
    RandomBackground(std::string background, std::vector<Tolva::Platform::Image*> backgroundImages,
                     std::vector<Tolva::Platform::SpriteRenderer*> backgroundSpriteRenderers);

    const std::string& pBackground() const { return _background; }

private:
    std::string _background;
    std::vector<Tolva::Platform::Image*> _backgroundImages;
    std::vector<Tolva::Platform::SpriteRenderer*> _backgroundSpriteRenderers;
};

}  // namespace Tolva::Glimmer
