#pragma once
// The cannon on screen: the object shots leave from (the board's stage places it), and around it
// what the inventory shows and the player taps: the container of the queue bubbles and the loaded
// booster, the three slot points on a circle about a centre point (slot 0 is the loaded bubble,
// where shots leave), the bubbles-left text, the container of the booster buttons with the points
// the buttons stand on, the cancel-booster button and the swap button over the first two slots.
// CreateCannonViewObjects builds the objects under the stage's cannon; CannonView only points at
// them.
#include <array>
#include <string>

#include "cannon/ICannonView.h"
#include "platform/math/Vector.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

// The layer of the cannon's own buttons: under the finger, never in the aim's mask.
struct CannonLayers {
    static constexpr int BUTTON = 12;
};

class CannonView final : public ICannonView {
public:
    static constexpr int SLOT_COUNT = 3;
    static constexpr int TEXT_SORTING_ORDER = 1110;  // over the queue bubbles (1100)
    // The cannon's body: over the board, which slides and scrolls past it, under the queue.
    static constexpr int BODY_SORTING_ORDER = 1090;
    // The booster buttons' radius at the layout's scale.
    static constexpr float BOOSTER_BUTTON_RADIUS = 0.42f;

    struct Objects {
        Tolva::Platform::Transform* cannon = nullptr;  // where shots leave; the stage places it
        Tolva::Platform::Transform* aimDots = nullptr;
        Tolva::Platform::Transform* inventoryContainer = nullptr;
        std::array<Tolva::Platform::Transform*, SLOT_COUNT> spawnerPoints{};
        Tolva::Platform::Transform* centerPoint = nullptr;
        Tolva::Platform::TextRenderer* bubbleQuantityText = nullptr;
        Tolva::Platform::Transform* boosterContainer = nullptr;
        Tolva::Platform::Transform* cancelButton = nullptr;
        Tolva::Platform::Transform* boosterBombPoint = nullptr;
        Tolva::Platform::Transform* boosterLightningPoint = nullptr;
        Tolva::Platform::Transform* boosterRainbowPoint = nullptr;
        Tolva::Platform::Transform* boosterFireballPoint = nullptr;
    };

    // Every object must be there (std::invalid_argument naming the first that is not).
    explicit CannonView(const Objects& objects);

    // ICannonView: the cannon's world position and the aim dots' parent.
    Tolva::Platform::Vec3 pCannonPosition() const override { return _o.cannon->GetPosition(); }
    Tolva::Platform::Transform& pAimDotContainer() override { return *_o.aimDots; }
    Tolva::Platform::Vec3 pCannonLocalPosition() const { return _o.cannon->GetLocalPosition(); }
    Tolva::Platform::Transform& pCannon() { return *_o.cannon; }

    Tolva::Platform::Transform& pInventoryContainer() { return *_o.inventoryContainer; }
    // Slot 0 … 2; the slot's world position.
    Tolva::Platform::Transform& pSpawnerPoint(int slot) { return *_o.spawnerPoints.at(static_cast<size_t>(slot)); }
    Tolva::Platform::Vec3 pSlotPosition(int slot) const {
        return _o.spawnerPoints.at(static_cast<size_t>(slot))->GetPosition();
    }
    Tolva::Platform::Transform& pCenterPoint() { return *_o.centerPoint; }
    Tolva::Platform::Vec3 pCenterPosition() const { return _o.centerPoint->GetPosition(); }

    void SetBubbleQuantity(int bubblesLeft);
    const std::string& pBubbleQuantityText() const { return _o.bubbleQuantityText->GetText(); }
    void ShowBubbleQuantityText(bool shown);
    bool pBubbleQuantityTextShown() const;
    void ShowBoosterContainer(bool shown);
    bool pBoosterContainerShown() const { return _o.boosterContainer->gameObject().pActiveSelf(); }
    void ShowCancelButton(bool shown);
    bool pCancelButtonShown() const { return _o.cancelButton->gameObject().pActiveSelf(); }

    // Where the booster buttons stand (the flights of earned boosters end there).
    Tolva::Platform::Transform& pBoosterContainer() { return *_o.boosterContainer; }
    Tolva::Platform::Vec3 pBoosterBombPosition() const { return _o.boosterBombPoint->GetPosition(); }
    Tolva::Platform::Vec3 pBoosterLightningPosition() const { return _o.boosterLightningPoint->GetPosition(); }
    Tolva::Platform::Vec3 pBoosterRainbowPosition() const { return _o.boosterRainbowPoint->GetPosition(); }
    Tolva::Platform::Vec3 pBoosterFireballPosition() const { return _o.boosterFireballPoint->GetPosition(); }
    // The row of booster buttons laid out to end `margin` inside the world x `rightEdge`: at the
    // layout's size when it fits (a board of the usual 21 columns), otherwise drawn towards the
    // cannon and shrunk alike, as the camera shows less of the world over a narrower board.
    void FitBoosterRow(float rightEdge, float margin = 0.1f);

    const Objects& pObjects() const { return _o; }

private:
    Objects _o;
};

// The cannon's objects under `cannon` (the stage's cannon object) with the editor's layout: slot 0
// where shots leave, the centre point under it, slots 1 and 2 stacked there until the inventory
// puts them on their circle, the text on the cannon's body, the booster points in a row to its
// right, the cancel button (hidden) beside it and the swap button's colliders (tagged `swapTag`,
// on CannonLayers::BUTTON) over slots 0 and 1.
CannonView::Objects CreateCannonViewObjects(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& cannon,
                                            Tolva::Platform::Transform& aimDots, const std::string& swapTag,
                                            const std::string& cancelTag);

}  // namespace Tolva::Glimmer
