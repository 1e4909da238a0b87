#pragma once

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// A line of text the player types. The placeholder shows while the text is empty; characterLimit 0 means
// no limit. Headless, text arrives through SetText or AppendText (as the keyboard would type it).
class InputField : public Selectable, public IPointerClickHandler {
  public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    BoundEvent<std::string> onValueChanged;
    BoundEvent<std::string> onEndEdit;
    TAPCAST_FIELDS(InputField, Selectable, textComponent, placeholder, characterLimit, onValueChanged,
                   onEndEdit, text)
    TAPCAST_METHODS(InputField, engine::Component, SetText, DeactivateInputField)

    const std::string& GetText() const { return text; }
    // Cut to the character limit (whole UTF-8 characters); raises onValueChanged when it changes.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // Types at the end while focused, as far as the limit allows.
    void AppendText(const std::string& typed);
    // Ends editing: raises onEndEdit with the text.
    void DeactivateInputField();
    bool isFocused() const { return focused_; }

    void OnPointerClick(PointerEventData& eventData) override;
    void Awake() override;

  private:
    void Show();

    std::string text;
    bool focused_ = false;
};

}  // namespace engine::ui
