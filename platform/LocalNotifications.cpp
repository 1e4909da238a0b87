/*
 * Keeps scheduled notifications in a JSON file and shows those that have come due through
 * notify-send. Register installs bridge handlers that add, cancel or clear entries, and ShowDue
 * takes out the due ones when it is called. No list is held in memory between calls: adding,
 * cancelling and showing each read the file, change the list and write it back whole.
 */
#include "platform/LocalNotifications.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "platform/JavaBridge.h"

namespace platform {

namespace {

std::string SchedulePath() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / LocalNotifications::kFileName)
        .string();
}

// A missing or wrongly typed argument gives the fallback. An int is accepted where int64_t is
// wanted, because the bridge passes small integers as int: a delay given as 5000 still arrives.
// The reverse is not done, so an int64_t id gives the fallback.
template <typename T>
T Arg(const JavaArgs& args, std::size_t i, T fallback) {
    if (i >= args.size()) return fallback;
    if (const auto* v = std::get_if<T>(&args[i])) return *v;
    if constexpr (std::is_same_v<T, int64_t>) {
        if (const auto* narrow = std::get_if<int>(&args[i])) return *narrow;
    }
    return fallback;
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // Empty PATH entries are skipped instead of being taken as the current directory.
        if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Runs notify-send with the texts as plain arguments: no shell ever reads them.
void Show(const LocalNotifications::Scheduled& n) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        engine::Debug::LogWarning("LocalNotifications: cannot start notify-send");
        return;
    }
    if (pid == 0) {
        // The "--" ends the options, so a title that starts with a dash is still read as text.
        const char* argv[] = {"notify-send",   "--app-name=Tapcast", "--",
                              n.title.c_str(), n.message.c_str(),    nullptr};
        ::execvp("notify-send", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    // The child must be waited for or it stays behind as a zombie, and a detached thread does that
    // without holding up the caller.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

void LocalNotifications::Register() {
    JavaBridge::Register(kClassName, "SendNotification", [](const JavaCall& call) -> JavaValue {
        // id, delay in ms, title, message, small icon, large icon, message again, sound, vibrate, key,
        // activity
        Scheduled n;
        n.id = Arg<int>(call.args, 0, 0);
        const int64_t delayMs = Arg<int64_t>(call.args, 1, 0);
        // The division drops part seconds: with a clock at 1000, a delay of 5999 ms is due at
        // 1005.
        n.dueUnixSeconds = LocalNotifications::NowUnixSeconds() + delayMs / 1000;
        n.title = Arg<std::string>(call.args, 2, "");
        n.message = Arg<std::string>(call.args, 3, "");
        n.key = Arg<std::string>(call.args, 9, "");
        std::vector<Scheduled> pending = Pending();
        // An id has at most one entry after this, so scheduling id 7 again replaces its earlier
        // text and time.
        std::erase_if(pending, [&](const Scheduled& p) { return p.id == n.id; });
        pending.push_back(n);
        Save(pending);
        return {};
    });
    JavaBridge::Register(kClassName, "CancelNotification", [](const JavaCall& call) -> JavaValue {
        const int id = Arg<int>(call.args, 0, -1);
        std::vector<Scheduled> pending = Pending();
        const std::size_t before = pending.size();
        std::erase_if(pending, [&](const Scheduled& p) { return p.id == id; });
        // The file is rewritten only if an entry was actually removed.
        if (pending.size() != before) Save(pending);
        return {};
    });
    JavaBridge::Register(kClassName, "ClearAll", [](const JavaCall&) -> JavaValue {
        Save({});
        return {};
    });
}

std::vector<LocalNotifications::Scheduled> LocalNotifications::Pending() {
    std::vector<Scheduled> pending;
    std::ifstream in(SchedulePath(), std::ios::binary);
    // No file simply means that nothing is scheduled, so this case is not logged.
    if (!in) return pending;
    // With exceptions turned off, malformed JSON yields a discarded value, which then fails the
    // array test below.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_array()) {
        engine::Debug::LogWarning("LocalNotifications: the schedule is not readable; starting afresh");
        return pending;
    }
    for (const auto& e : j) {
        if (!e.is_object()) continue;
        Scheduled n;
        n.id = e.value("id", 0);
        // An entry without a time gets 0 and so counts as due at the next ordinary check.
        n.dueUnixSeconds = e.value("time", int64_t{0});
        n.title = e.value("title", std::string());
        n.message = e.value("text", std::string());
        n.key = e.value("key", std::string());
        pending.push_back(std::move(n));
    }
    return pending;
}

// The keys must stay the same as those Pending reads; the due time is stored as "time" and the
// message as "text". A failed write is logged and not reported to the caller.
void LocalNotifications::Save(const std::vector<Scheduled>& pending) {
    nlohmann::json j = nlohmann::json::array();
    for (const Scheduled& n : pending)
        j.push_back({{"id", n.id},
                     {"time", n.dueUnixSeconds},
                     {"title", n.title},
                     {"text", n.message},
                     {"key", n.key}});
    std::string error;
    if (!engine::Files::WriteAtomic(SchedulePath(), j.dump(1), &error))
        engine::Debug::LogWarning("LocalNotifications: the schedule was not written: " + error);
}

// Due times are built from this clock, so the value passed to ShowDue must also be in whole Unix
// seconds.
int64_t LocalNotifications::NowUnixSeconds() {
    const auto now = engine::DeviceClock::UtcNow().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

// An unset and an empty bus address are treated alike, and the program must be found on PATH as
// well.
bool LocalNotifications::CanShow() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus != nullptr && *bus != '\0' && OnPath("notify-send");
}

// Returns how many entries came due, including when none can be displayed; those are removed all
// the same. With now at 1000 and entries at 990, 1000 and 1001, the first two are taken, the last
// is saved back and the result is 2.
int LocalNotifications::ShowDue(int64_t nowUnixSeconds) {
    std::vector<Scheduled> pending = Pending();
    std::vector<Scheduled> due;
    std::erase_if(pending, [&](const Scheduled& n) {
        if (n.dueUnixSeconds > nowUnixSeconds) return false;
        due.push_back(n);
        return true;
    });
    if (due.empty()) return 0;
    // The remaining list is saved before anything is shown, so entries are off the schedule by the
    // time their notifications start.
    Save(pending);
    const bool canShow = CanShow();
    for (const Scheduled& n : due) {
        if (canShow) Show(n);
    }
    return static_cast<int>(due.size());
}

}  // namespace platform
