#include "core/LocationPreloader.h"

#include <cmath>

#include "data/LocalizeTextCulture.h"
#include "data/Localizator.h"
#include "data/PlayerData.h"
#include "data/ProgressDataWrapper.h"
#include "engine/Format.h"
#include "engine/GameObject.h"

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
    progress_ = 0.0f;
    CanSetActive(true);
    SetCaption(type);
    // The picture pops up from nothing; the curtain is only up for the 3 s wait, so it simply lands there.
    pictureScale_ = targetScalse;
    isClickMuted = true;
}

void LocationPreloader::ForceShow() {
    gameObject()->SetActive(true);
    progress_ = 1.0f;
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
}

bool LocationPreloader::isShown() const {
    return gameObject()->activeSelf();
}

void LocationPreloader::SetCaption(LoadingScreenType type) {
    if (type == LoadingScreenType::ChangePrestige) {
        auto* progressData = PlayerData::ProgressWrapper();
        // The table's multipliers are single precision: 1.15 should read 1.15, not 1.1499999761581421.
        double multiply = progressData ? progressData->Prestige().GetCurrentPrestigeMultiply() : 1.0;
        multiply = std::round(multiply * 1e6) / 1e6;
        caption_ = engine::FormatOrKeep(Localizator::localized("income_mult"), {multiply});
    } else {
        caption_ = LocalizeTextCulture::ToUpper(Localizator::localized("locations_preloader"));
    }
}
