/*
 * Looks up the text of a key, changes its letter case, fills in its arguments and hands it to the
 * derived class to show. Setters, enabling and the language event all lead to UpdateText, while
 * disabling and destruction leave the event.
 */
#include "data/localization/LocalizeTextBase.h"

#include <utility>

#include "data/localization/Localizator.h"
#include "engine/Debug.h"

namespace Kestrova::Localization {

LocalizeTextBase::~LocalizeTextBase() {
    LeaveLanguageEvent();
}

void LocalizeTextBase::LeaveLanguageEvent() {
    // The last handler added leaves first.
    if (extraHandlers_ > 0) {
        Localizator::OnLanguageChanged.Remove(this, &LocalizeTextBase::UpdateText);
        --extraHandlers_;
    } else if (languageToken_ != 0) {
        Localizator::OnLanguageChanged.Remove(languageToken_);
        languageToken_ = 0;
    }
}

void LocalizeTextBase::ID(std::string value) {
    Id = std::move(value);
    UpdateText();
}

void LocalizeTextBase::Arguments(std::vector<engine::FormatArg> value) {
    arguments = std::move(value);
    UpdateText();
}

void LocalizeTextBase::Letters(CaseType value) {
    letters = value;
    UpdateText();
}

void LocalizeTextBase::OnEnable() {
    // The tables subscribe as they are found; finding them first keeps them ahead of every text.
    Localizator::EnsureParsed();
    const auto token = Localizator::OnLanguageChanged.Add(this, &LocalizeTextBase::UpdateText);
    // Zero means not subscribed. Enabling again without a disable adds another handler, which is
    // only counted, so each disable takes off one.
    if (languageToken_ == 0) {
        languageToken_ = token;
    } else {
        ++extraHandlers_;
    }
    // Catches up with language changes missed while disabled.
    UpdateText();
}

void LocalizeTextBase::OnDisable() {
    LeaveLanguageEvent();
}

void LocalizeTextBase::UpdateText() {
    // With nothing to show the text on, OnLocalized is not raised either.
    if (!TextValue()) return;
    std::string t = Localizator::localized(Id);
    // A missing key comes back as itself, so this appears only for an empty result.
    if (t.empty()) t = "Undefined!";
    // Letter case is changed before formatting, so arguments keep theirs: "hi {0}" in upper case
    // with "Ann" shows "HI Ann".
    switch (letters) {
        case CaseType::UpperCase:
            t = LocalizeTextCulture::ToUpper(t);
            break;
        case CaseType::Capitalize:
            t = Localizator::ToCapitalized(t);
            break;
        case CaseType::LowerCase:
            t = LocalizeTextCulture::ToLower(t);
            break;
        case CaseType::TitleCase:
            t = LocalizeTextCulture::ToTitleCase(t);
            break;
        case CaseType::Normal:
            break;
    }
    // Without arguments the text is not read as a format, so braces show as written.
    if (arguments.empty()) {
        TextValue(t);
    } else {
        // Translations are outside text: a bad format shows the text as it is, never crashes.
        std::string error;
        if (auto formatted = engine::FormatComposite(t, arguments, &error)) {
            TextValue(*formatted);
        } else {
            engine::Debug::LogError("LocalizeText " + name() + ": the text of \"" + Id +
                                    "\" is not a format for its " + std::to_string(arguments.size()) +
                                    " arguments: " + error);
            TextValue(t);
        }
    }
    OnLocalized.Invoke();
}

std::string LocalizeTextBase::FirstLetterToUpper(std::string_view text) {
    return Localizator::ToCapitalized(text);
}

}  // namespace Kestrova::Localization
