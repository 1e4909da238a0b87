#include "core/chat/UIChatElement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/catalogues/ColorBase.h"
#include "data/config/Constants.h"
#include "data/localization/Localizator.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

using Data::TypeMessageSense;
using Kestrova::Localization::Localizator;

namespace {

std::string Hex(engine::Color c) {
    const auto byte = [](float v) {
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return text;
}

}  // namespace

engine::Transform* UIChatElement::RectTransform() {
    return gameObject() ? gameObject()->transform() : nullptr;
}

void UIChatElement::Start() {
    if (languageHooked) return;
    Localizator::OnLanguageChanged.Add(this, &UIChatElement::UpdateText);
    languageHooked = true;
}

void UIChatElement::OnDestroy() {
    if (!languageHooked) return;
    Localizator::OnLanguageChanged.Remove(this, &UIChatElement::UpdateText);
    languageHooked = false;
}

void UIChatElement::RefreshMessage(const std::string& iconName, int userNameIndex,
                                   const std::string& messageKey, TypeMessageSense sense) {
    if (engine::ui::Image* image = icon.get()) image->sprite = iconName;
    nameIndex = userNameIndex;
    currentMessage = messageKey;
    currentSense = sense;
    UpdateText();
}

void UIChatElement::UpdateText() {
    labelText = GetMessage();
    if (engine::ui::Text* label = messageLabel.get()) label->SetText(labelText);
}

std::string UIChatElement::GetName() const {
    return Localizator::localized(std::string(Data::Constants::NicknameKey) + std::to_string(nameIndex));
}

std::string UIChatElement::GetMessage() const {
    engine::Color color{0.0f, 0.0f, 0.0f, 1.0f};
    if (isColoredSource != nullptr && isColoredSource() && currentSense != TypeMessageSense::None) {
        if (const Data::ColorBase* palette = Data::ColorBase::Instance())
            color =
                currentSense == TypeMessageSense::Good ? palette->goodMessageColor : palette->badMessageColor;
    }
    return "<color=#711AE0><b>" + GetName() + "</b></color> " + "<color=#" + Hex(color) + ">" +
           Localizator::localized(currentMessage) + "</color>";
}

void UIChatElement::SetPosition(engine::Vector3 position) {
    if (engine::Transform* t = RectTransform()) t->SetLocalPosition(position);
}

void UIChatElement::StartMoving(float stepY) {
    engine::Transform* t = RectTransform();
    if (t == nullptr || !gameObject()->activeInHierarchy()) return;
    const float y = t->localPosition().y;
    engine::Tweens::Kill(t);
    engine::Ref<UIChatElement> self(this);
    engine::Tweens::LocalMoveY(*t, y + stepY, 0.2f)
        .SetTarget(t, [self] { return self.get() != nullptr; })
        .OnComplete([self] {
            if (UIChatElement* line = self.get()) line->OnMovingSuccess();
        });
}

void UIChatElement::StartMovingFast(float stepY) {
    engine::Transform* t = RectTransform();
    if (t == nullptr || !gameObject()->activeInHierarchy()) return;
    engine::Vector3 p = t->localPosition();
    p.y += stepY;
    t->SetLocalPosition(p);
    ++maxMovingCount;
}

void UIChatElement::OnMovingSuccess() {
    ++maxMovingCount;
    OnMovingSuccessEvent.Invoke(this, maxMovingCount);
}
