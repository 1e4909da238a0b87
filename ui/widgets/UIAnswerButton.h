#pragma once

#include <string>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIButtonSetup.h"

// An answer to a viewer's question, in one character trait (0 friendly, 1 charismatic, 2 aggressive).
class UIAnswerButton : public engine::Component {
  public:
    engine::Event<Data::PersonType> OnButtonClickEvent;

    Data::PersonType currentType = Data::PersonType::Friendliness;
    engine::Ref<UIButtonSetup> button;
    engine::Ref<engine::ui::Text> answerLabel;
    TAPCAST_FIELDS(UIAnswerButton, engine::Component, currentType, button, answerLabel)
    TAPCAST_METHODS(UIAnswerButton, engine::Component, OnButtonClick)

    Data::PersonType CurrentType() const { return currentType; }
    // Shows the localized text of the key (a text that is no key shows as it is).
    void Init(const std::string& text);
    // Marks the trait in the save and tells the question.
    void OnButtonClick();
    void SetActive(bool value);
};
