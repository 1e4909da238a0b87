/*
 * Shows one chat line and moves it in steps. RefreshMessage keeps the name index, text key and
 * sense instead of finished text, so UpdateText can build the label again when the language
 * changes; Start and OnDestroy hook and unhook that. FitHeight measures the text now in the label,
 * so it belongs after RefreshMessage. StartMoving glides and StartMovingFast jumps; both count in
 * maxMovingCount, but the glide alone reports its end.
 */
#include "core/chat/UIChatElement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "data/catalogues/ColorBase.h"
#include "data/config/Constants.h"
#include "data/localization/Localizator.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

using Data::TypeMessageSense;
using Kestrova::Localization::Localizator;

namespace {

// "RRGGBBAA" in capitals; written digit by digit, as a line's text is made again at each language change.
std::string Hex(engine::Color c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    std::size_t at = 0;
    for (const float v : {c.r, c.g, c.b, c.a}) {
        // Rounds to the nearest byte: 0.5 gives 127.5, then 128, written as 80.
        const auto byte = static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        text[at++] = kDigits[(byte >> 4) & 0xFu];
        text[at++] = kDigits[byte & 0xFu];
    }
    return text;
}

// The height a label's text needs when its words wrap at this width: its lines times the line height.
// The glyph widths are a generous estimate (wider than the shipped font's), the same on every machine, so
// a line sized by it never cuts its last row and headless layouts stay deterministic.
float WrappedTextHeight(const engine::ui::Text& text, float width) {
    const float em = static_cast<float>(text.fontSize);
    const bool boldLabel = text.fontStyle == engine::ui::FontStyle::Bold ||
                           text.fontStyle == engine::ui::FontStyle::BoldAndItalic;
    // Ems per character: Latin and Cyrillic letters, a space, and a full em for the wide scripts.
    const auto ems = [](uint32_t code, bool bold) {
        if (code == ' ') return 0.32f;
        // Also takes in characters above this point that aren't wide scripts, such as the long
        // dash, which errs toward a taller line.
        if (code >= 0x1100) return 1.0f;
        return bold ? 0.68f : 0.62f;
    };
    int lines = 1;
    float line = 0.0f, word = 0.0f, space = 0.0f;
    // Puts the finished word on the line or, if it won't fit, on a new one without the space
    // between. At font size 10 and width 60, two plain five-letter words take 31 + 3.2 + 31 =
    // 65.2, so they need 2 lines and a height of 23.4. A word too wide for an empty line stays
    // there and adds no line.
    const auto place = [&] {
        if (word <= 0.0f) return;
        if (line > 0.0f && line + space + word > width) {
            ++lines;
            line = word;
        } else {
            line += (line > 0.0f ? space : 0.0f) + word;
        }
        word = 0.0f;
        space = 0.0f;
    };
    for (const engine::ui::TextRun& run : text.Parsed().runs) {
        if (run.sprite >= 0) {
            // A sprite joins the word around it. The end of a run doesn't end a word either, so
            // one that changes style midway still wraps whole.
            word += em;
            continue;
        }
        const bool bold = boldLabel || run.bold;
        const std::string& s = run.text;
        for (std::size_t i = 0; i < s.size();) {
            // One UTF-8 character (a broken byte counts as one).
            const auto lead = static_cast<unsigned char>(s[i]);
            int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
            // The mask drops the length bits: for the bytes D0 96 the lead leaves 0x10, and the
            // low six bits of 96 make it 0x416.
            uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
            ++i;
            // Stops at a byte that doesn't continue the character, so a cut sequence can't swallow
            // the letter after it.
            while (extra-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
                code = (code << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
            if (code == '\n') {
                place();
                ++lines;
                line = 0.0f;
            } else if (code == ' ') {
                place();
                space += ems(code, bold) * em;
            } else {
                word += ems(code, bold) * em;
            }
        }
    }
    // The last word may have no space or line break after it to place it.
    place();
    return static_cast<float>(lines) * em * 1.17f;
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
    // Black stays unless colouring is switched on, the sense is not None and the palette exists.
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

float UIChatElement::FitHeight() {
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(RectTransform());
    if (rect == nullptr) return 0.0f;
    // Negative until the first call, which keeps the line's starting height. Later calls can't
    // read it from the rect, already resized here: a line grown from 20 to 24 would otherwise not
    // go back to 20 for a short text.
    if (minHeight_ < 0.0f) minHeight_ = rect->sizeDelta().y;
    const engine::ui::Text* label = messageLabel.get();
    const float width = rect->rect().width;
    const float needed = label != nullptr ? WrappedTextHeight(*label, width) : 0.0f;
    const float height = std::max(minHeight_, std::ceil(needed));
    rect->SetSizeWithCurrentAnchors(1, height);
    return height;
}

void UIChatElement::StartMoving(float stepY) {
    engine::Transform* t = RectTransform();
    // An inactive line neither moves nor counts the step.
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
    // The count includes jumps: two fast steps and then a finished glide report 3.
    OnMovingSuccessEvent.Invoke(this, maxMovingCount);
}
