// A premium spin the store delivers at start, on the real game: the slot machine is on the scene but the
// player is not at it, so the spin stays owed; it turns once the player opens the machine, and only once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "data/save/PlayerData.h"
#include "core/TimeSyncer.h"
#include "progression/ProgressionGameTest.h"
#include "progression/slots/SlotMachineController.h"
#include "services/store/StorePurchases.h"

namespace {

// The game hooks process-wide logs and events as it starts; it runs in a child process, so the rest of
// this program never meets them.
class StoreGrantsInGame : public ProgressionGameTest {
  protected:
    void InChild(void (StoreGrantsInGame::*body)()) {
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            (this->*body)();
            std::fflush(nullptr);
            _exit(HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the played flow failed (its checks are printed above)";
    }

  public:
    static int Owed() { return PlayerData::StoreLedger()->PendingPremiumSpins; }
    void SpinDeliveredAtStart();
};

TEST_F(StoreGrantsInGame, ASpinDeliveredAtStartWaitsForThePlayerAtTheSlotMachineAndTurnsThereOnce) {
    InChild(&StoreGrantsInGame::SpinDeliveredAtStart);
}

void StoreGrantsInGame::SpinDeliveredAtStart() {
    const std::filesystem::path dir(engine::Application::persistentDataPath());
    std::filesystem::create_directories(dir / "store");
    std::ofstream(dir / "store" / "owed.json") << R"([{"purchaseId": "GPA.7", "productId": "super_spin"}])";
    StartGame(3, 0);
    // The game asks the store for what it owes when the save is read (once per process it hooks that).
    (void)StorePurchases::DeliverOwed();
    ASSERT_TRUE(StorePurchases::IsGranted("GPA.7"));
    EXPECT_EQ(Owed(), 1);

    auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>();
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(machine->slotMachine.get(), nullptr);
    Run(3.0);
    EXPECT_EQ(Owed(), 1) << "the player is not at the machine";
    EXPECT_FALSE(machine->slotMachine->IsSpinning());

    // The time server answers with a time the device agrees with: the machine may turn its spins.
    TimeSyncer::IsDeviceUsingRealTime = true;
    TimeSyncer::OnSynchronizeResultEvent.Invoke(true);
    machine->CheckAccessable();  // the game may have heard from the (unreachable) server before
    machine->OpenSlotMachinePopup();
    bool spun = false;
    for (int i = 0; i < 60 * 5 && !spun; ++i) {
        Run(1.0 / 60.0);
        spun = machine->slotMachine->IsSpinning();
    }
    ASSERT_TRUE(spun) << "the owed spin turns at the machine";
    EXPECT_EQ(Owed(), 0);

    // The next start finds it handed out.
    Restart(dir);
    EXPECT_TRUE(StorePurchases::IsGranted("GPA.7"));
    EXPECT_EQ(Owed(), 0);
    EXPECT_EQ(StorePurchases::DeliverOwed(), 0);
    EXPECT_EQ(Owed(), 0);
}

}  // namespace
