#pragma once

#include <string>
#include <vector>

#include "core/playanim.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// What the curtain of a scene change says.
enum class LoadingScreenType : int { None = 0, ChangeLocation = 1, ChangePrestige = 2 };

// The curtain of the main game template that covers a location change, a prestige reload and the
// developer reload until the next location scene is up.
class LocationPreloader : public engine::Component {
  public:
    // The caption, the picture in the middle, the curtain's group and its bar; each may be left unset.
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::Transform> canTransform;
    // The looping animations under the picture, looked up the first time the curtain opens.
    std::vector<engine::Ref<playanim>> canAnimationArray;
    engine::Ref<engine::ui::CanvasGroup> group;
    engine::Ref<engine::ui::Image> progress;
    // The scale the middle picture grows to when the curtain opens.
    float targetScalse = 1.0f;
    // The scene name handed in by the scene change.
    std::string oldSceneName;

    // Hides the picture, then sets the caption for the type.
    void Init(LoadingScreenType type);
    // Opens the curtain: shown, bar empty, picture shown and grown to targetScalse, caption set.
    void StartPreloading(const std::string& sceneName, LoadingScreenType type);
    // Shown with a full bar and the picture.
    void ForceShow();
    void ForceHide();
    // Closed, picture hidden, taps may sound again.
    void Hide();
    void CanSetActive(bool active);

    bool isShown() const;
    bool isPictureShown() const { return pictureShown_; }
    float pictureScale() const { return pictureScale_; }
    float progressValue() const { return progress_; }
    float alpha() const { return alpha_; }
    const std::string& caption() const { return caption_; }
    // Taps make no sound while the curtain is up.
    static inline bool isClickMuted = false;

    TAPCAST_FIELDS(LocationPreloader, engine::Component, label, canTransform, group, progress, targetScalse)

  private:
    void SetCaption(LoadingScreenType type);
    void PlayCanAnimations();
    void SetProgress(float value);

    std::string caption_;
    bool pictureShown_ = false;
    float pictureScale_ = 0.0f;
    float progress_ = 0.0f;
    float alpha_ = 0.0f;
    bool canAnimationsFound_ = false;
};
