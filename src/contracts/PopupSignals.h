#pragma once
// The showing and hiding records of the popups around a level. A popup stays hidden
// until its showing record, plays its hide, then fires its hiding record; a caller
// that needs the outcome subscribes to the hiding record just before it opens the
// popup and unsubscribes in the handler.
#include <vector>

#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

// ---- the rewards banner: what a level attempt receives, shown and then handed to the cannon ----

// Extra bubbles, the triple swap slot (> 0) and one amount per in-game booster. With
// `hasRewardedByVideo` a booster becomes one free use; without it the amount is added
// to the stock and the booster loaded.
struct InGameRewards_Showing {
    int bubbleAmount = 0;
    int swap3BoosterAmount = 0;
    bool hasRewardedByVideo = false;
    int bombBoosterAmount = 0;
    int lightningBoosterAmount = 0;
    int rainbowBoosterAmount = 0;
    int fireballBoosterAmount = 0;
};
// The banner has handed its rewards to the cannon.
struct InGameRewards_Hiding {};

// ---- the level start popup ----

// Open the popup for a 1-based level number.
struct PopupLevel_Show {
    int selectedLevel = 0;
};
struct PopupLevel_Hide {
    bool shouldPlayGame = false;
};

// The two pre-level boosters the level start and lose popups switch on.
enum class SelectBoostersType { ExtraBubbles = 0, TripleSwap = 1 };

// A pre-level booster with no stock was pressed: the coin shop for it opens.
struct GUISelectBoostersShopPopup_Showing {
    int selectedLevel = 0;
    SelectBoostersType boosterType = SelectBoostersType::ExtraBubbles;
};
// The shop has finished hiding; `shouldActivateBooster`: a pack was bought.
struct GUISelectBoostersShopPopup_Hiding {
    SelectBoostersType boosterType = SelectBoostersType::ExtraBubbles;
    bool shouldActivateBooster = false;
};
// The help button of the level start or lose popup.
struct GUISelectBoostersDescriptionPopup_Showing {
    int selectedLevel = 0;
};
struct GUISelectBoostersDescriptionPopup_Hiding {};

// ---- out of moves and the more-bubbles icon ----

struct GUIPopupOutOfMoves_Show {};
// The amount and the boosters mean something only when `hasRewarded` is true.
struct GUIPopupOutOfMoves_Hide {
    bool hasRewarded = false;
    int bubbleAmount = 0;
    std::vector<BubbleType> boosters;
};

// The icon offering extra bubbles for a rewarded video: at the start of a hard level
// (`isOnBeginingGame`) or when five bubbles are left.
struct IconMoreBubbles_Showing {
    bool isOnBeginingGame = false;
    int bubbleAmount = 0;
};
struct IconMoreBubbles_Hiding {};

// ---- the end of a level ----

struct PopupWin_Show {
    int levelId = 0;
};
struct PopupWin_Hide {
    bool shouldPlayNextLevel = false;
};

struct PopupLose_Show {};
struct PopupLose_Hide {};

// ---- booster offers during a level ----

// Greets a player retrying the level that stopped their progress: one video, one random booster.
struct GUIFreeRandomBoosterPopup_Showing {};
struct GUIFreeRandomBoosterPopup_Hiding {
    bool hasRewarded = false;
};

// A booster button pressed with no stock.
struct GUIBuyBoosterPopup_Showing {
    BubbleType boosterType = BubbleType::Bomb;
};
// Fired at the start of hiding.
struct GUIBuyBoosterPopup_Hiding {};

}  // namespace Tolva::Glimmer
