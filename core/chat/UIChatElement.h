#pragma once

#include <string>

#include "core/chat/ChatMessage.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// One line of the chat: the viewer's name and message as coloured rich text. It climbs one line each time a
// newer message arrives and reports every completed climb, so the chat can take it back into its pool.
class UIChatElement : public engine::Component {
  public:
    // A climb ended: the line and its climb count.
    engine::Event<UIChatElement*, int> OnMovingSuccessEvent;

    engine::Ref<engine::ui::RectTransform> body;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> messageLabel;
    int nameIndex = 1;
    int messageIndex = 0;

    int movingCount() const { return maxMovingCount; }
    const std::string& CurrentMessage() const { return currentMessage; }
    Data::TypeMessageSense CurrentSense() const { return currentSense; }
    // The line's own rect transform (its object's), looked up once.
    engine::Transform* RectTransform();

    // Re-localizes the shown line after a language change.
    void Start() override;
    // Leaves the language event, so a line of an unloaded scene is never called again.
    void OnDestroy() override;

    void RefreshMessage(const std::string& iconName, int userNameIndex, const std::string& messageKey,
                        Data::TypeMessageSense sense);
    void UpdateText();
    std::string GetName() const;
    // "<name in purple bold> <message in its colour>"; the colour is black unless the chat colours senses.
    std::string GetMessage() const;
    // The label text as last written.
    std::string LabelText() const { return labelText; }
    void SetPosition(engine::Vector3 position);
    // Grows or shrinks the line to the height its wrapped text needs (never below the height it was made
    // with) and returns that height, so the lines above can make room for it.
    float FitHeight();
    // Climbs stepY over 0.2 s, then counts the climb and reports it; only while the line is on screen.
    void StartMoving(float stepY);
    // Climbs stepY at once and counts it, without a report.
    void StartMovingFast(float stepY);
    void OnMovingSuccess();
    void Clear() { maxMovingCount = 0; }

    // Whether friendly and rude lines take their colours (the chat's switch).
    static inline bool (*isColoredSource)() = nullptr;

    TAPCAST_FIELDS(UIChatElement, engine::Component, body, icon, messageLabel, nameIndex, messageIndex)

  private:
    int maxMovingCount = 0;
    float minHeight_ = -1.0f;
    std::string currentMessage;
    Data::TypeMessageSense currentSense = Data::TypeMessageSense::None;
    std::string labelText;
    bool languageHooked = false;
};
