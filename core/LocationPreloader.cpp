/*
 * Shows and hides the curtain over a scene change and keeps its caption, progress, alpha and
 * picture state in plain fields beside the widgets. StartPreloading puts everything into the
 * opening state and mutes clicks, and Hide closes the curtain and lifts the mute. The fields are
 * set even when a widget is unset, so the getters still answer.
 */
#include "core/LocationPreloader.h"

#include <cmath>

#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

using Kestrova::Localization::Localizator;
using Kestrova::Localization::LocalizeTextCulture;

void LocationPreloader::Init(LoadingScreenType type) {
    CanSetActive(false);
    SetCaption(type);
}

void LocationPreloader::StartPreloading(const std::string& sceneName, LoadingScreenType type) {
    oldSceneName = sceneName;
    gameObject()->SetActive(true);
    alpha_ = 1.0f;
    if (group) group->alpha = 1.0f;
    SetProgress(0.0f);
    // The picture is activated before its animations are played and its scale tween begins.
    CanSetActive(true);
    SetCaption(type);
    PlayCanAnimations();
    // Holds the final scale at once, while the visible picture takes 0.25 s to grow from zero.
    pictureScale_ = targetScalse;
    if (canTransform) {
        canTransform->SetLocalScale({0.0f, 0.0f, 0.0f});
        engine::Tweens::Scale(*canTransform, targetScalse, 0.25f).SetEase(engine::Ease::OutBack);
    }
    isClickMuted = true;
}

void LocationPreloader::PlayCanAnimations() {
    // The flag is set only when canTransform exists, so an opening without it leaves the search
    // for a later one; after that the list is not filled again.
    if (!canAnimationsFound_ && canTransform) {
        canAnimationsFound_ = true;
        for (playanim* a : canTransform->gameObject()->GetComponentsInChildren<playanim>(true))
            canAnimationArray.emplace_back(a);
    }
    for (const engine::Ref<playanim>& a : canAnimationArray)
        if (a) a->Play();
}

void LocationPreloader::ForceShow() {
    gameObject()->SetActive(true);
    SetProgress(1.0f);
    CanSetActive(true);
}

void LocationPreloader::ForceHide() {
    gameObject()->SetActive(false);
}

void LocationPreloader::Hide() {
    gameObject()->SetActive(false);
    CanSetActive(false);
    isClickMuted = false;
}

void LocationPreloader::CanSetActive(bool active) {
    pictureShown_ = active;
    if (canTransform) canTransform->gameObject()->SetActive(active);
}

void LocationPreloader::SetProgress(float value) {
    progress_ = value;
    if (progress) {
        progress->type = engine::ui::ImageType::Filled;
        progress->fillAmount = value;
    }
}

bool LocationPreloader::isShown() const {
    return gameObject()->activeSelf();
}

void LocationPreloader::SetCaption(LoadingScreenType type) {
    if (type == LoadingScreenType::ChangePrestige) {
        auto* progressData = PlayerData::ProgressWrapper();
        // The table's multipliers are single precision: 1.15 should read 1.15, not 1.1499999761581421.
        double multiply = progressData ? progressData->Prestige().GetCurrentPrestigeMultiply() : 1.0;
        // Rounds to six decimals: 1.1499999761581421 times 1e6 rounds to 1150000, which gives
        // 1.15.
        multiply = std::round(multiply * 1e6) / 1e6;
        caption_ = engine::FormatOrKeep(Localizator::localized("income_mult"), {multiply});
    } else {
        caption_ = LocalizeTextCulture::ToUpper(Localizator::localized("locations_preloader"));
    }
    if (label) label->text = caption_;
}
