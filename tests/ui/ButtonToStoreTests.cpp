// The store link over an upgrade's price: one opening per cooldown, counted only when the store opened,
// and a link inside a popup makes that popup give way first.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "ui/PopupTestScene.h"
#include "ui/widgets/ButtonToStore.h"

namespace {

class StoreLink : public PopupScene {
  protected:
    void SetUp() override {
        PopupScene::SetUp();
        // Both kinds of store stand in, so the link finds whichever the remote "shop_mode" picks.
        store = Add("Store", "StorePopup");
        oldStore = Add("OldStore", "OldStorePopup");
        other = Add("Donation", "Donate");
        InitRegistry();
    }

    ButtonToStore* MakeLink(engine::Transform* parent, bool checkTime = true) {
        engine::GameObject* go = engine::GameObject::Create("StoreLink");
        go->transform()->SetParent(parent, false);
        go->AddComponent<engine::ui::Image>();
        go->AddComponent<engine::ui::Button>();
        auto* link = go->AddComponent<ButtonToStore>();
        link->checkTime = checkTime;
        return link;
    }

    static bool Up(const BasePopup* p) { return p->gameObject()->activeSelf() && !p->IsClosing(); }
    bool StoreOpen() const { return Up(store) || Up(oldStore); }
    void CloseStore() {
        store->Hide();
        oldStore->Hide();
        engine::Runtime::Run(1.0);
    }

    SampleRewardPopup* store = nullptr;
    SampleRewardPopup* oldStore = nullptr;
    SampleRewardPopup* other = nullptr;
};

TEST_F(StoreLink, OpensTheStoreOncePerCooldownAndARefusedOpeningStartsNone) {
    ButtonToStore* link = MakeLink(layer->transform());
    ButtonToStore* unchecked = MakeLink(layer->transform(), false);

    // Another popup is up: the store is refused, and that starts no cooldown.
    ASSERT_NE(registry->ShowPopupByType(PopupType::Donate, {}), nullptr);
    link->OnClick();
    EXPECT_FALSE(StoreOpen());
    other->Hide();
    engine::Runtime::Run(1.0);

    link->OnClick();
    EXPECT_TRUE(StoreOpen()) << "the first opening that can happen happens at once";
    CloseStore();
    struct Tap {
        const char* when;
        ButtonToStore* link;
        double after;  // seconds since the last tap
        bool opens;
    };
    const Tap taps[] = {
        {"within the 10 s cooldown", link, 2.0, false},
        {"a link that ignores the cooldown", unchecked, 0.0, true},
        // 11 s after the first opening, 8 s after the unchecked one.
        {"the unchecked opening restarted the cooldown", link, 7.0, false},
        {"once the cooldown has run out", link, 3.0, true},
    };
    for (const Tap& tap : taps) {
        engine::Runtime::Run(tap.after);
        tap.link->OnClick();
        EXPECT_EQ(StoreOpen(), tap.opens) << tap.when;
        if (StoreOpen()) CloseStore();
    }
}

TEST_F(StoreLink, ALinkInsideAPopupClosesItThenOpensTheStoreAndSwitchesItsImage) {
    ASSERT_NE(registry->ShowPopupByType(PopupType::Donate, {}), nullptr);
    engine::Runtime::Run(1.0);
    ButtonToStore* link = MakeLink(other->transform());
    auto* image = link->GetComponent<engine::ui::Image>();

    link->Deactivate();
    EXPECT_FALSE(image->enabled()) << "off: the taps reach the price button below";
    EXPECT_FALSE(link->IsOn());
    link->Activate();
    EXPECT_TRUE(image->enabled());

    link->OnClick();
    link->OnClick();  // a second tap while the popup closes asks for nothing more
    EXPECT_FALSE(StoreOpen()) << "not before the popup around the link has gone";
    engine::Runtime::Run(1.0);
    EXPECT_FALSE(Up(other));
    EXPECT_TRUE(StoreOpen());
    EXPECT_EQ(store->shows + oldStore->shows, 1);
}

}  // namespace
