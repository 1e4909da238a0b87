/*
 * Checks that texts are written in the language of their column and that Localizator picks the
 * right language and word forms. Words splits a text, LooksLike scores the words against marker
 * lists for languages in Latin script, and Russian and Korean are judged by their bytes instead.
 * SourceTexts reads the per-language source files to compare their keys with the English ones. The
 * remaining tests try these helpers on known sentences, then follow the device locale and counted
 * phrases through Localizator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/localization/LocalizationTable.h"
#include "data/localization/Localizator.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Resources.h"

using Kestrova::Localization::LocalizationTable;

namespace {

// The order is that of the table's columns. The first test compares it with the header and then
// uses a column number as an index into it.
const std::vector<std::string> kLanguages{"English", "Russian", "Italian", "Spanish",
                                          "French",  "Korean",  "Danish",  "Portuguese"};

// Short words that nearly every sentence of a language holds and that its neighbours rarely use. Dutch and
// German are here because a Danish text written in one of them reads plausibly to a machine, not to a Dane.
const std::map<std::string, std::set<std::string>>& Markers() {
    // Entries are in lower case to match what Words returns. Some words belong to several lists,
    // such as "que" in Spanish, French and Portuguese, which is why LooksLike asks for a clear
    // lead and not for a single hit.
    static const std::map<std::string, std::set<std::string>> markers{
        {"English", {"the", "and", "you", "your", "with", "for", "of", "to", "is", "are", "this", "it"}},
        {"Italian",
         {"il", "di", "che", "tuo", "tua", "tuoi", "con", "per", "una", "del", "della", "più", "non"}},
        {"Spanish", {"el", "los", "las", "que", "y", "tu", "tus", "con", "para", "una", "del", "por", "más"}},
        {"French",
         {"le", "les", "que", "et", "ton", "ta", "tes", "avec", "pour", "une", "du", "des", "vous"}},
        {"Danish", {"og", "det", "du", "til", "af", "din", "dine", "ikke", "på", "med", "som", "er", "at"}},
        {"Portuguese",
         {"os", "que", "seu", "sua", "seus", "com", "para", "uma", "do", "da", "não", "você", "ao"}},
        {"Dutch",
         {"het", "een", "jij", "van", "naar", "jouw", "wordt", "zijn", "niet", "voor", "krijg", "bereik"}},
        {"German",
         {"der", "die", "und", "dein", "deine", "ist", "nicht", "mit", "für", "ein", "eine", "auf"}},
    };
    return markers;
}

// The lower-case words of a text, skipping placeholders and rich-text tags.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // Counts the open braces and angle brackets; letters are collected only at depth 0. The text
    // "Hi {0}, <b>you</b>" gives "hi" and "you".
    int depth = 0;
    auto flush = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (unsigned char c : text) {
        if (c == '{' || c == '<') ++depth;
        // Bytes from 0x80 up are parts of UTF-8 characters and count as letters, so a word like
        // "più" stays in one piece.
        if (depth == 0 && (std::isalpha(c) || c >= 0x80))
            word += static_cast<char>(std::tolower(c));
        else
            flush();
        // Runs after the letter test, so the closing bracket itself still counts as inside. The
        // check on depth keeps a stray closing bracket from pushing it below zero, which would
        // hide the rest of the text.
        if ((c == '}' || c == '>') && depth > 0) --depth;
    }
    // A text that ends in a letter has no separator after its last word, so that word is stored
    // here.
    flush();
    return words;
}

// The language whose marker words a text holds most of, or "" when none stands out.
std::string LooksLike(const std::string& text, const std::string& own) {
    const auto words = Words(text);
    std::map<std::string, int> score;
    // Each occurrence counts, so a marker used twice in the text scores two.
    for (const auto& w : words)
        for (const auto& [language, markers] : Markers())
            if (markers.count(w)) ++score[language];
    std::string best;
    // Another language must score at least 2 and lead the text's own language by at least 2: with
    // an own score of 1, a rival with 2 is let through and one with 3 is reported. On a tie
    // between rivals the first in map order stays. Reading score[own] may insert an entry during
    // the loop, which std::map allows without invalidating iterators.
    for (const auto& [language, n] : score)
        if (language != own && n >= 2 && n > score[own] + 1 && (best.empty() || n > score[best]))
            best = language;
    return best;
}

// Compares single bytes, not decoded characters. Passing 0xD0 and 0xD1 finds the lead bytes of
// Cyrillic letters, and 0xEA to 0xED those of Hangul syllables. UTF-8 continuation bytes lie
// between 0x80 and 0xBF, so they cannot match either range.
bool HasCodePointsIn(const std::string& text, unsigned char lead1, unsigned char lead2) {
    return std::any_of(text.begin(), text.end(), [&](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= lead1 && u <= lead2;
    });
}

// Counts words of two or more plain letters. A single letter is left out, so "Plan B" counts as
// one word.
int LatinWords(const std::string& text) {
    int n = 0;
    for (const auto& w : Words(text))
        if (w.size() >= 2 &&
            std::all_of(w.begin(), w.end(), [](char c) { return std::isalpha((unsigned char)c); }))
            ++n;
    return n;
}

std::map<std::string, std::string> SourceTexts(const std::string& language) {
    std::map<std::string, std::string> texts;
    const std::filesystem::path folder = engine::Application::assetsPath() + "/Localization/Sources";
    // This form of directory_iterator throws when the folder does not exist, so a wrong path fails
    // the test instead of giving an empty map.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Matches by the start of the name, so a language may be split over several .tsv files
        // whose texts are merged here.
        if (name.rfind(language, 0) != 0 || entry.path().extension() != ".tsv") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const auto tab = line.find('\t');
            // Splits at the first tab, so later tabs stay in the text. A line without a tab is
            // ignored, and a repeated key keeps the text read last.
            if (tab != std::string::npos) texts[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    return texts;
}

}  // namespace

// A text written in the wrong language (a whole file once came in Dutch where Danish belongs) shows here with
// its key, so a translator can find it.
TEST(LocalizationLanguages, EveryTextIsWrittenInItsOwnLanguage) {
    const auto text = engine::Resources::LoadText("Localization/general.localization");
    ASSERT_TRUE(text);
    const auto rows = LocalizationTable::RowsOf(LocalizationTable::Split(*text));
    ASSERT_GT(rows.size(), 1u);
    ASSERT_EQ(rows[0].Values, kLanguages);
    std::ostringstream wrong;
    int count = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        for (std::size_t l = 0; l < row.Values.size() && l < kLanguages.size(); ++l) {
            const std::string& language = kLanguages[l];
            const std::string& value = row.Values[l];
            std::string problem;
            // Links and addresses are left out, because their parts would be counted as Latin
            // words.
            if (value.find("://") != std::string::npos || value.find('@') != std::string::npos) continue;
            if (language == "Russian" || language == "Korean") {
                // Names and links may stay as they are in English; a sentence may not.
                const bool own = language == "Russian" ? HasCodePointsIn(value, 0xD0, 0xD1)
                                                       : HasCodePointsIn(value, 0xEA, 0xED);
                // Three things must hold together: no letter of the own script, a text that
                // differs from the English one, and at least three Latin words. A two-word brand
                // name therefore passes.
                if (!own && value != row.Values[0] && LatinWords(value) >= 3) problem = "Latin letters only";
            } else if (const auto other = LooksLike(value, language); !other.empty()) {
                problem = "reads as " + other;
            }
            if (problem.empty()) continue;
            ++count;
            wrong << "\n  " << language << " " << row.Key << " (" << problem << "): " << value;
        }
    }
    // Problems are counted and listed first and checked once here, so one failure shows every text
    // found.
    EXPECT_EQ(count, 0) << "texts in the wrong language:" << wrong.str();
}

TEST(LocalizationLanguages, EveryLanguageWritesEveryKeyEnglishHas) {
    const auto english = SourceTexts("English");
    // With no English texts the loops below would have nothing to compare and would pass.
    ASSERT_GT(english.size(), 100u);
    for (const auto& language : kLanguages) {
        if (language == "English") continue;
        const auto texts = SourceTexts(language);
        std::ostringstream missing;
        int count = 0;
        // Looks in one direction and at keys alone: extra keys in another language are accepted,
        // and the texts are not read.
        for (const auto& entry : english)
            if (!texts.count(entry.first)) {
                ++count;
                // Names the first 20 keys at most, while the count in the message stays complete.
                if (count <= 20) missing << " " << entry.first;
            }
        EXPECT_EQ(count, 0) << language << " lacks " << count << " texts English has:" << missing.str();
    }
}

// The check itself: a Danish line written in Dutch, and a Russian sentence left in English, are caught, while
// a brand name and a placeholder-only text are not.
TEST(LocalizationLanguages, TheCheckTellsNeighbouringLanguagesApart) {
    // This line sits right on the limit: "voor" and "een" give Dutch 2 points and Danish gets
    // none.
    EXPECT_EQ(LooksLike("Blijf streamen en vul de niveaubalk voor een nieuwe plek.", "Danish"), "Dutch");
    EXPECT_EQ(LooksLike("Bliv ved med at streame, og fyld niveaubjælken.", "Danish"), "");
    EXPECT_EQ(LooksLike("Tap the screen to cheer your stream on.", "Italian"), "English");
    EXPECT_EQ(LooksLike("{0} {1}", "French"), "");
    // "con" is a marker in both Spanish and Italian, one point each, which is below the minimum of
    // 2.
    EXPECT_EQ(LooksLike("Next Level Con", "Spanish"), "");
    EXPECT_EQ(LatinWords("Keep streaming and fill the bar"), 6);
    EXPECT_TRUE(HasCodePointsIn("Музыка", 0xD0, 0xD1));
}

// A first start speaks the device's language when the game has it, Portuguese from Portugal and from Brazil
// alike, and English for any other.
TEST(LocalizationLanguages, AFirstStartSpeaksTheDeviceLanguage) {
    struct Case {
        const char* locale;
        const char* upgrade;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "Upgrade"},  {"ru_RU.UTF-8", "Улучшить"},  {"it_IT.UTF-8", "Migliora"},
        {"es_ES.UTF-8", "Mejorar"},  {"fr_FR.UTF-8", "Améliorer"}, {"ko_KR.UTF-8", "업그레이드"},
        {"da_DK.UTF-8", "Opgrader"}, {"pt_PT.UTF-8", "Melhorar"},  {"pt_BR.UTF-8", "Melhorar"},
        {"pt.UTF-8", "Melhorar"},    {"de_DE.UTF-8", "Upgrade"},   {"C", "Upgrade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ::setenv("LC_ALL", c.locale, 1);
        // The locale has to be set before this call, which chooses the language from it. LC_ALL is
        // used because it overrides the other locale variables.
        Kestrova::Localization::Localizator::LocalizatorSetDefault();
        EXPECT_EQ(Kestrova::Localization::Localizator::localized("upgrade"), c.upgrade);
    }
}

// Counted words follow the language: "1 question" and "5 questions", "1 вопрос", "3 вопроса", "5 вопросов".
TEST(LocalizationLanguages, CountedWordsAgreeWithTheirNumber) {
    using Kestrova::Localization::Localizator;
    // The one key quest_question serves all counts, so its text must carry the word forms itself
    // and the formatter must pick one from the number. Russian needs the three cases 1, 3 and 5
    // because each takes a different form.
    struct Case {
        void (*language)();
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {&Localizator::LocalizatorSetEnglish, 1, "Answer 1 question"},
        {&Localizator::LocalizatorSetEnglish, 5, "Answer 5 questions"},
        {&Localizator::LocalizatorSetRussian, 1, "Ответь на 1 вопрос"},
        {&Localizator::LocalizatorSetRussian, 3, "Ответь на 3 вопроса"},
        {&Localizator::LocalizatorSetRussian, 5, "Ответь на 5 вопросов"},
        {&Localizator::LocalizatorSetFrench, 1, "Réponds à 1 question"},
        {&Localizator::LocalizatorSetKorean, 1, "질문 1개 답하기"},
    };
    for (const Case& c : cases) {
        c.language();
        EXPECT_EQ(engine::FormatOrKeep(Localizator::localized("quest_question"), {int64_t{c.count}}),
                  c.expected);
    }
    // The last case left Korean selected, so English must be chosen again before the next text is
    // checked.
    Localizator::LocalizatorSetEnglish();
    EXPECT_EQ(engine::FormatOrKeep(Localizator::localized("income_by_time"), {int64_t{1}}),
              "1 hour of income");
}
