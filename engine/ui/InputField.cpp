/*
 * Keeps the stored text, its label and its placeholder in step. Every path that changes the text
 * cuts it to the limit, stores it and calls Show; only SetText then raises onValueChanged. A click
 * sets the focus AppendText requires, and DeactivateInputField clears it.
 */
#include "engine/ui/InputField.h"

namespace engine::ui {

namespace {

// Cuts to at most limit characters without splitting a UTF-8 sequence; limit 0 keeps everything.
std::string CutToCharacters(std::string value, int limit) {
    if (limit <= 0) return value;
    int count = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        // Continuation bytes (10xxxxxx) are not counted, so the cut falls on a lead byte and the
        // character before it stays whole.
        if ((byte & 0xC0) != 0x80) {
            if (count == limit) {
                value.resize(i);
                return value;
            }
            ++count;
        }
    }
    return value;
}

}  // namespace

void InputField::Awake() {
    text = CutToCharacters(text, characterLimit);
    Show();
}

void InputField::SetText(std::string value) {
    value = CutToCharacters(std::move(value), characterLimit);
    // Typing into a full field ends here: with limit 3, "abc" plus "d" is cut back to "abc" and no
    // event fires.
    if (value == text) return;
    text = std::move(value);
    Show();
    onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(std::string value) {
    text = CutToCharacters(std::move(value), characterLimit);
    Show();
}

void InputField::AppendText(const std::string& typed) {
    if (!focused_ || !IsInteractable()) return;
    SetText(text + typed);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls this again returns at the guard.
    focused_ = false;
    onEndEdit.Invoke(text);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    eventData.used = true;
    focused_ = true;
}

void InputField::Show() {
    if (Text* label = textComponent.get()) label->SetText(text);
    if (Graphic* hint = placeholder.get()) hint->SetEnabled(text.empty());
}

}  // namespace engine::ui
