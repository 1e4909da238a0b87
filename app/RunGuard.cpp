#include "app/RunGuard.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "engine/DataFolder.h"
#include "engine/Preferences.h"

namespace app {
namespace {

std::atomic<bool> g_stop{false};

extern "C" void OnStopSignal(int) {
    g_stop.store(true);
}

void CloseStore() {
    // Runtime::Quit saved what was due; closing folds the write-ahead log into the file.
    engine::Preferences::Close();
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&stops, signal);
    }
    // A stop the starting process held back (blocked signals survive exec) arrives now, at the handler.
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    // A closed pipe on standard output must not end the game before it has saved.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() {
    return g_stop.load();
}

int PrepareRun() {
    const std::string folder = engine::Application::persistentDataPath();
    const engine::DataFolder::Claim claim = engine::DataFolder::Take(folder);
    if (!claim.ok()) {
        std::fprintf(stderr, "tapcast: %s\n", claim.message.c_str());
        return claim.status == engine::DataFolder::Status::InUse ? 2 : 1;
    }
    InstallStopSignals();
    // The store's state is made before the exit handler is registered, so it is still alive when the
    // handler runs (exit handlers and static objects end in the reverse order of their making).
    (void)engine::Preferences::IsOpen();
    static bool registered = false;
    if (!registered) registered = std::atexit(CloseStore) == 0;
    return 0;
}

}  // namespace app
