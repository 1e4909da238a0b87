// Native ads: no network of the queue has one, so every one answers through the dummy; the button record
// of a native ad cuts its sprite and lets go of its taps.
#include "sdk/Scripts/KestrovaButton.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "sdk/Scripts/Networks/NetworksFactory.h"

namespace {

using Kestrova::AdNetwork;

TEST(NativeAds, EveryNetworkOfTheQueueAnswersNativeRequestsAsNotSupportedAndShowsNothing) {
    auto* icon = engine::GameObject::Create("Icon")->AddComponent<engine::ui::Image>();
    auto* label = engine::GameObject::Create("Label")->AddComponent<engine::ui::Text>();
    for (AdNetwork network :
         {AdNetwork::Admob, AdNetwork::Yandex, AdNetwork::KestrovaAds, AdNetwork::Vungle}) {
        Kestrova::INetworkNative* native = Kestrova::NetworksFactory::GetWrapperFor(network)->GetNative();
        ASSERT_NE(native, nullptr);
        // Identity with the dummy's native object shows that the network brings no implementation
        // of its own; the cast prints the enum value on failure.
        EXPECT_EQ(native, Kestrova::NetworksFactory::GetDummy()->GetNative()) << static_cast<int>(network);
        // Initialise, load and update run first, so the refusals below hold after a full load
        // attempt and not merely on an untouched object.
        native->OnInitNative();
        native->LoadNative();
        native->OnUpdateNative();
        EXPECT_FALSE(native->IsSupported());
        EXPECT_FALSE(native->IsNativeLoaded());
        EXPECT_FALSE(native->ShowNative(icon, label)) << "no tap action for an ad never shown";
    }
}

TEST(KestrovaButton, TheSpriteCoversTheWholeTextureAboutItsCentre) {
    Kestrova::KestrovaButton button;
    button.Texture = {"native_icon", 128, 64};
    // The rect is in texture pixels and the pivot is a fraction of it: 128 by 64 gives a pivot of
    // 0.5, 0.5, which is pixel 64, 32.
    const Kestrova::KestrovaSprite sprite = button.GetSprite();
    EXPECT_EQ(sprite.texture, "native_icon");
    EXPECT_FLOAT_EQ(sprite.rect.x, 0.0f);
    EXPECT_FLOAT_EQ(sprite.rect.y, 0.0f);
    EXPECT_FLOAT_EQ(sprite.rect.width, 128.0f);
    EXPECT_FLOAT_EQ(sprite.rect.height, 64.0f);
    EXPECT_FLOAT_EQ(sprite.pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(sprite.pivot.y, 0.5f);
}

TEST(KestrovaButton, UnregisteringTakesTheTapAwayAtOnceAndLeavesOtherObjectsAlone) {
    engine::GameObject* icon = engine::GameObject::Create("Icon");
    icon->AddComponent<engine::ui::Image>();
    icon->AddComponent<engine::ui::Button>();
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    // Three inputs: an object with a button, one without, and null. The last two have nothing to
    // remove and must be accepted quietly.
    Kestrova::KestrovaButton::UnregisterFromClickable(icon);
    Kestrova::KestrovaButton::UnregisterFromClickable(plain);
    Kestrova::KestrovaButton::UnregisterFromClickable(nullptr);
    // No frame is stepped after the calls, so a removal put off to the end of the frame would
    // leave the button here and fail.
    EXPECT_EQ(icon->GetComponent<engine::ui::Button>(), nullptr) << "before the frame ends";
    EXPECT_NE(icon->GetComponent<engine::ui::Image>(), nullptr);
}

}  // namespace
