/*
 * Checks the list of visible elements made from a scene: which ones appear, in what order, with
 * which screen rects and texts, and whether a tap would press them. A shared screen is built,
 * changed through its pointers, and listed again, because a list is a snapshot that does not
 * follow later changes. Elements are then looked up by object name. Being listed and being
 * interactable are separate: a covered or switched-off button stays in the list, while a
 * collapsed, inactive or fully transparent one drops out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/scene/UiElements.h"
#include "platform/scene/UiInspection.h"

namespace Tolva::Platform {
namespace {

// A 540 x 960 screen over a 1080 x 1920 canvas (two canvas units a pixel). "Offer" is a 400 x 200
// button at the centre holding a "Cost" text "300" and a nested "Buy" button with its own label;
// a hidden "Popup" canvas above it can be shown over the whole screen with a touch blocker.
struct Screenful {
    Scene scene{"ui"};
    Screen screen;
    // Holds the scene's address, so the scene is declared first and destroyed last.
    UIEventSystem events{{&scene}};
    Camera* camera = nullptr;
    Button* offer = nullptr;
    Button* buy = nullptr;
    CanvasGroup* group = nullptr;
    GameObject* popup = nullptr;

    Screenful() {
        camera = &scene.CreateObject("camera").AddComponent<Camera>();
        camera->SetMain(true);
        Canvas& hud = scene.CreateObject("hud").AddComponent<Canvas>();
        GameObject& offerObject = scene.CreateObject("Offer", &hud.transform());
        offerObject.AddComponent<Image>("button");
        offer = &offerObject.AddComponent<Button>();
        offer->pRectTransform().SetSizeDelta({400, 200});
        // Sits on the offer's own object, so it governs the offer, the nested button and their
        // texts together.
        group = &offerObject.AddComponent<CanvasGroup>();
        GameObject& cost = scene.CreateObject("Cost", &offerObject.transform());
        cost.AddComponent<Text>("300");
        GameObject& buyObject = scene.CreateObject("OnPressedBuy1", &offerObject.transform());
        buy = &buyObject.AddComponent<Button>();
        buy->pRectTransform().SetSizeDelta({100, 50});
        // 60 canvas units are 30 pixels, so this button is centred at (270, 450) and reaches up to
        // y 462.5. That leaves the offer's centre at y 480 free; overlapping it would change which
        // button a tap there presses.
        buy->pRectTransform().SetAnchoredPosition({0, -60});
        scene.CreateObject("Label", &buyObject.transform()).AddComponent<Text>("Buy");
        GameObject& hiddenText = scene.CreateObject("Hidden", &offerObject.transform());
        hiddenText.AddComponent<Text>("secret");
        hiddenText.SetActive(false);

        popup = &scene.CreateObject("Popup");
        Canvas& canvas = popup->AddComponent<Canvas>();
        // Puts the popup above the hud, so that its blocker covers the offer once it is shown.
        canvas.SetSortingOrder(10);
        popup->AddComponent<UIBlocker>();
        GameObject& close = scene.CreateObject("_closeButton", &popup->transform());
        close.AddComponent<Image>("button");
        // 700 canvas units up is pixel (270, 830), well away from the offer.
        close.AddComponent<Button>().pRectTransform().SetAnchoredPosition({0, 700});
        // Built whole but switched off; tests that need the popup only activate it.
        popup->SetActive(false);

        GameObject& world = scene.CreateObject("Bubbles Left");
        world.AddComponent<TextRenderer>("52");
        // Placed in world units and shown through the camera, unlike the canvas elements.
        world.transform().SetPosition({0, -4, 0});
        events.SetScreen(screen);
    }

    std::vector<VisibleElement> List() { return ListVisibleElements({&scene}, camera, events, screen); }
    // Returns the first element of that name, or null. The pointer goes into the given list, so it
    // must not be kept when the list is a temporary.
    static const VisibleElement* Find(const std::vector<VisibleElement>& list, const std::string& name) {
        for (const VisibleElement& e : list)
            if (e.name == name) return &e;
        return nullptr;
    }
};

TEST(UiInspection, ListsWorldTextsThenTheUiInDrawingOrderWithScreenRects) {
    Screenful s;
    const std::vector<VisibleElement> list = s.List();
    std::vector<std::string> names;
    for (const VisibleElement& e : list) names.push_back(e.name);
    // The inactive text and the hidden popup are left out; the canvas root draws nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"Bubbles Left", "Offer", "Cost", "OnPressedBuy1", "Label"}));
    const VisibleElement& offer = *Screenful::Find(list, "Offer");
    // The 400 x 200 button is 200 x 100 pixels, so its corner is at (540 - 200) / 2 = 170 and (960
    // - 100) / 2 = 430.
    EXPECT_FLOAT_EQ(offer.rect.x, 170);
    EXPECT_FLOAT_EQ(offer.rect.y, 430);
    EXPECT_FLOAT_EQ(offer.rect.width, 200);
    EXPECT_FLOAT_EQ(offer.rect.height, 100);
    // The text belongs to the child, so the button itself counts as having none.
    EXPECT_FALSE(offer.hasText);
    const VisibleElement& world = list[0];
    EXPECT_TRUE(world.hasText);
    EXPECT_EQ(world.text, "52");
    // The world text sits 4 units below the camera: under the screen's middle.
    EXPECT_LT(world.rect.y + world.rect.height, 480);
}

// Scaling the offer also flattens its children, so only the world text remains, even when a single
// axis is zero.
TEST(UiInspection, AnElementScaledToNothingIsNotListed) {
    Screenful s;
    Transform& offer = s.offer->gameObject().transform();
    for (Vec3 scale : {Vec3{0, 0, 1}, Vec3{0, 1, 1}, Vec3{1, 0, 1}}) {
        offer.SetLocalScale(scale);
        std::vector<std::string> names;
        for (const VisibleElement& e : s.List()) names.push_back(e.name);
        EXPECT_EQ(names, std::vector<std::string>{"Bubbles Left"}) << "the offer and all below it draw nothing";
    }
    // Any scale above zero brings the children back.
    offer.SetLocalScale(0.5f);
    EXPECT_NE(Screenful::Find(s.List(), "Cost"), nullptr);
}

// A text is credited to the nearest button above it: "Buy" goes to the nested button and not to
// the offer. The inactive "secret" is credited to neither, and a text does not list itself.
TEST(UiInspection, ALabelNamesTheButtonAboveItButNotTheOnesAboveThat) {
    Screenful s;
    const std::vector<VisibleElement> list = s.List();
    EXPECT_EQ(Screenful::Find(list, "Offer")->childTexts, std::vector<std::string>{"300"});
    EXPECT_EQ(Screenful::Find(list, "OnPressedBuy1")->childTexts, std::vector<std::string>{"Buy"});
    EXPECT_TRUE(Screenful::Find(list, "Cost")->childTexts.empty());
}

TEST(UiInspection, InteractableIsWhatATapAtTheCentreWouldPress) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*change)(Screenful&);
        bool offer;  // the offer is listed as interactable
        bool buy;
    };
    // Switching the offer off leaves the nested button usable, while the group takes both. Moving
    // by 2000 canvas units is 1000 pixels, which puts the centre at x 1270 on a screen 540 wide.
    const Case cases[] = {
        {"as built", [](Screenful&) {}, true, true},
        {"a button switched off", [](Screenful& s) { s.offer->SetInteractable(false); }, false, true},
        {"a group not interactable", [](Screenful& s) { s.group->SetInteractable(false); }, false, false},
        {"a popup with a blocker over it", [](Screenful& s) { s.popup->SetActive(true); }, false, false},
        {"moved off the screen",
         [](Screenful& s) { s.offer->pRectTransform().SetAnchoredPosition({2000, 0}); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screenful s;
        c.change(s);
        const std::vector<VisibleElement> list = s.List();
        const VisibleElement* offer = Screenful::Find(list, "Offer");
        const VisibleElement* buy = Screenful::Find(list, "OnPressedBuy1");
        // Both must still be listed in each case; only the flag may change. Stopping here also
        // keeps the lines below from following null.
        ASSERT_TRUE(offer && buy);
        EXPECT_EQ(offer->interactable, c.offer);
        EXPECT_EQ(buy->interactable, c.buy);
        // The text lies on a button but is not one, so it is not marked itself.
        EXPECT_FALSE(Screenful::Find(list, "Cost")->interactable);
    }
    Screenful s;
    // The same blocker that shuts off the offer leaves the popup's own button pressable.
    s.popup->SetActive(true);
    const std::vector<VisibleElement> list = s.List();
    ASSERT_TRUE(Screenful::Find(list, "_closeButton"));
    EXPECT_TRUE(Screenful::Find(list, "_closeButton")->interactable);
}

TEST(UiInspection, NothingThatDrawsWithoutAlphaIsListed) {
    Screenful s;
    // The group's alpha reaches through the nested button down to its label; the world text is
    // outside the group and stays.
    s.group->SetAlpha(0);
    const std::vector<VisibleElement> list = s.List();
    EXPECT_EQ(Screenful::Find(list, "Offer"), nullptr);
    EXPECT_EQ(Screenful::Find(list, "Label"), nullptr);
    EXPECT_NE(Screenful::Find(list, "Bubbles Left"), nullptr);
}

}  // namespace
}  // namespace Tolva::Platform
