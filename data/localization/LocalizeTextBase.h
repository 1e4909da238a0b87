#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/localization/LocalizeTextCulture.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Format.h"
#include "engine/Reflect.h"

namespace Kestrova::Localization {

// Keeps a text on screen translated: shows the text of its key in the current language, with its
// arguments filled in, and shows it again whenever the language changes while it is enabled.
class LocalizeTextBase : public engine::Component {
  public:
    enum class CaseType { Normal = 0, UpperCase = 1, Capitalize = 2, LowerCase = 3, TitleCase = 4 };

    static inline const LocalizeTextCulture textCulture{};

    std::string Id;                            // the key
    std::vector<engine::FormatArg> arguments;  // "{0}", "{1}", ... of the text, in order
    engine::Event<> OnLocalized;
    CaseType letters = CaseType::Normal;

    ~LocalizeTextBase() override;

    // The text component's text; nullopt when there is no text component to show it on.
    virtual std::optional<std::string> TextValue() const = 0;
    virtual void TextValue(const std::string& value) = 0;

    const std::string& ID() const { return Id; }
    void ID(std::string value);
    const std::vector<engine::FormatArg>& Arguments() const { return arguments; }
    void Arguments(std::vector<engine::FormatArg> value);
    CaseType Letters() const { return letters; }
    void Letters(CaseType value);

    void OnEnable() override;
    void OnDisable() override;
    void UpdateText();

    static std::string FirstLetterToUpper(std::string_view text);

    TAPCAST_FIELDS(LocalizeTextBase, engine::Component, Id, letters)

  private:
    // Leaves the language event by the token its first handler got, so a screen's texts going away do not
    // each walk the whole list of texts; handlers added again while already on it leave as before.
    void LeaveLanguageEvent();
    engine::Event<>::Token languageToken_ = 0;
    int extraHandlers_ = 0;
};

}  // namespace Kestrova::Localization

template <>
struct engine::reflect::EnumNames<Kestrova::Localization::LocalizeTextBase::CaseType> {
    static constexpr std::string_view names[] = {"Normal", "UpperCase", "Capitalize", "LowerCase",
                                                 "TitleCase"};
};
