// The main of every test program: GoogleTest's, plus a clean engine between cases, so that a program run
// whole (in any order, --gtest_shuffle) behaves as each case does in a process of its own.

#include <gtest/gtest.h>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Tween.h"
#include "engine/ui/ImmediatePanel.h"
#include "platform/ConsentService.h"
#include "platform/NativeSdk.h"

namespace {

class FreshEngineBetweenCases : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::Tweens::KillAll();  // a tween left running would write into a test's locals
        engine::Runtime::ResetForTests();
        engine::AudioClips::Clear();
        engine::AudioSource::ClearLog();
        engine::ui::ImmediatePanel::ResetForTests();
        engine::Screen::SetResolution(360, 640);  // the portrait phone a fresh process starts with
        platform::NativeSdk::ResetForTests();
        platform::ConsentService::SetBehaviour({});
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngineBetweenCases);
    return RUN_ALL_TESTS();
}
