/*
 * Runs the built program once per locale, has it play a script, and picks the upgrade button's
 * text out of its standard output. Each run gets a data directory named after its locale, so no
 * save from another locale's run can decide the language.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ScriptPlay.h"

namespace {

class DeviceLanguageScript : public scriptplay::ScriptPlayTest {
  protected:
    // The upgrade button's text after a first start on a device set to the locale.
    std::string UpgradeLabel(const std::string& locale) {
        const auto data = dir / locale;
        // The variables are set through env for the child alone, and LC_ALL outranks the other
        // locale variables.
        const std::string cmd = "env LC_ALL=" + locale + " LANG=" + locale + " " +
                                std::string(TAPCAST_BINARY) + " --consent accept --data-dir " +
                                data.string() + " --script " + scriptplay::Script("device-language.txt") +
                                " 2>/dev/null";
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return {};
        std::string out;
        char buf[4096];
        while (fgets(buf, sizeof buf, pipe)) out += buf;
        EXPECT_EQ(pclose(pipe), 0) << locale << "\n" << out;
        const std::string marker = "UpgradeButtons/UpgradeButton/Label";
        const auto at = out.find(marker);
        if (at == std::string::npos) return {};
        const auto open = out.find("text=\"", at);
        const auto close = out.find('"', open + 6);
        // The 6 is the length of the opening text=" part: for text="Upgrade" found at 0 the
        // closing quote is at 13, leaving 13 - 0 - 6 = 7 characters.
        return open == std::string::npos ? std::string{} : out.substr(open + 6, close - open - 6);
    }
};

}  // namespace

TEST_F(DeviceLanguageScript, AFirstStartSpeaksTheDeviceLanguageAndEnglishForAnyOther) {
    struct Case {
        const char* locale;
        const char* label;
    };
    const Case cases[] = {
        {"en_GB.UTF-8", "Upgrade"},  {"ru_RU.UTF-8", "Улучшить"},  {"it_IT.UTF-8", "Migliora"},
        {"es_ES.UTF-8", "Mejorar"},  {"fr_FR.UTF-8", "Améliorer"}, {"ko_KR.UTF-8", "업그레이드"},
        {"da_DK.UTF-8", "Opgrader"}, {"pt_PT.UTF-8", "Melhorar"},  {"pt_BR.UTF-8", "Melhorar"},
        {"ja_JP.UTF-8", "Upgrade"},
    };
    for (const Case& c : cases) EXPECT_EQ(UpgradeLabel(c.locale), c.label) << c.locale;
}
