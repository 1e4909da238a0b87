#include "platform/StoreStandIn.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/FolderSync.h"
#include "engine/Debug.h"

namespace platform {
namespace {

std::string& NextOutcome() {
    static std::string outcome;
    return outcome;
}

std::string TakeOutcome() {
    std::string outcome = NextOutcome();
    NextOutcome().clear();
    if (outcome.empty()) {
        if (const char* env = std::getenv("TAPCAST_STORE_OUTCOME")) outcome = env;
    }
    return outcome.empty() ? "success" : outcome;
}

std::string NewPurchaseId() {
    static std::mt19937_64 random{std::random_device{}()};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char text[64];
    std::snprintf(text, sizeof text, "GPA.%lld-%016llx",
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()),
                  static_cast<unsigned long long>(random()));
    return text;
}

// The one write that puts a new list over a file that owes nothing: at its start, as long as the file or
// longer and within one page, so a kill leaves the old text or the whole new one and the file stays the
// same file (no temporary file made, renamed and dropped). Then on disk as a replaced file would be: its
// data, then the folder, since the name may have come from a replace that was not synced. False when the
// file is not there as a plain file, is longer than the text, or a step fails: the caller replaces it.
bool WriteOverNothingOwed(const std::string& path, const std::string& dir, const std::string& text) {
    constexpr std::size_t kOnePage = 4096;
    if (text.size() > kOnePage) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<std::size_t>(st.st_size) <= text.size();
    if (ok) {
        ssize_t n = -1;
        do {
            n = ::pwrite(fd, text.data(), text.size(), 0);
        } while (n < 0 && errno == EINTR);
        ok = n == static_cast<ssize_t>(text.size()) && ::fdatasync(fd) == 0;
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok) return false;
    engine::Files::SyncFolder(dir);
    return true;
}

// Empties the list in its own file: the empty list padded with blanks to the file's length goes in with one
// write, then the file is cut to the list. A kill between the two leaves the list and blanks, which read as
// the same empty list, so a kill leaves the old list or an empty one, as a replaced file would, without a
// temporary file made and renamed over the list. Not synced, as the replace it stands for. False when the
// file is not there as a plain file within one page, or a step fails: the caller replaces it.
bool EmptyInPlace(const std::string& path, const std::string& text) {
    constexpr off_t kOnePage = 4096;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(text.size()) &&
              st.st_size <= kOnePage;
    if (ok) {
        std::string padded(static_cast<std::size_t>(st.st_size), ' ');
        padded.replace(0, text.size(), text);
        ssize_t n = -1;
        do {
            n = ::pwrite(fd, padded.data(), padded.size(), 0);
        } while (n < 0 && errno == EINTR);
        ok =
            n == static_cast<ssize_t>(padded.size()) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace

const std::vector<StoreStandIn::Product>& StoreStandIn::Products() {
    // Each pack also sells under a second id ending in "_b" (and the beginner pack as its offer).
    static const std::vector<Product> products{
        {"hardpack1", "0,99 €", 99},
        {"hardpack2", "4,99 €", 499},
        {"hardpack3", "9,99 €", 999},
        {"hardpack4", "19,99 €", 1999},
        {"noads", "2,99 €", 299},
        {"noads_2", "2,99 €", 299},
        {"beginnerpack", "1,99 €", 199},
        {"super_spin", "0,99 €", 99},
        {"hardpack1_b", "0,99 €", 99},
        {"hardpack2_b", "4,99 €", 499},
        {"hardpack3_b", "9,99 €", 999},
        {"hardpack4_b", "19,99 €", 1999},
        {"noads_b", "2,99 €", 299},
        {"noads_2_b", "2,99 €", 299},
        {"beginnerpack_offer", "0,99 €", 99},
        {"super_spin_b", "0,99 €", 99},
        {"week_subscription", "1,99 €", 199},
        {"month_subscription", "4,99 €", 499},
        {"year_subscription", "29,99 €", 2999},
        {"week_subscription_b", "1,99 €", 199},
        {"month_subscription_b", "4,99 €", 499},
        {"year_subscription_b", "29,99 €", 2999},
    };
    return products;
}

const StoreStandIn::Product* StoreStandIn::FindProduct(const std::string& id) {
    for (const Product& p : Products())
        if (p.id == id) return &p;
    return nullptr;
}

StoreStandIn::Purchase StoreStandIn::Buy(const std::string& productId) {
    Purchase purchase;
    purchase.productId = productId;
    const std::string outcome = TakeOutcome();
    if (FindProduct(productId) == nullptr) {
        purchase.error = "no such product: " + productId;
        return purchase;
    }
    if (outcome == "cancel") {
        purchase.result = Result::Cancelled;
        return purchase;
    }
    if (outcome == "fail") {
        purchase.error = "the store could not complete the purchase";
        return purchase;
    }
    purchase.result = Result::Success;
    purchase.purchaseId = NewPurchaseId();
    std::vector<Purchase> owed = Owed();
    const bool wasEmpty = owed.empty();
    owed.push_back(purchase);
    WriteOwed(owed, true, wasEmpty);
    if (outcome == "interrupted") {
        engine::Debug::LogWarning("StoreStandIn: purchase " + purchase.purchaseId +
                                  " taken; the game is killed before it hears of it");
        std::fflush(nullptr);
        std::_Exit(137);
    }
    return purchase;
}

std::vector<StoreStandIn::Purchase> StoreStandIn::Owed() {
    std::vector<Purchase> owed;
    std::string text;
    // A list that is not there (or a folder in its place) owes nothing; one read tells it.
    if (!engine::Files::Read(OwedPath(), text, nullptr)) return owed;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array()) {
        engine::Debug::LogError("StoreStandIn: unreadable " + OwedPath());
        return owed;
    }
    for (const auto& e : doc) {
        if (!e.is_object() || !e.contains("purchaseId") || !e.contains("productId")) continue;
        if (!e["purchaseId"].is_string() || !e["productId"].is_string()) continue;
        Purchase p;
        p.result = Result::Success;
        p.purchaseId = e["purchaseId"].get<std::string>();
        p.productId = e["productId"].get<std::string>();
        owed.push_back(std::move(p));
    }
    return owed;
}

void StoreStandIn::Acknowledge(const std::string& purchaseId) {
    std::vector<Purchase> owed = Owed();
    // A purchase not owed (told twice, or never taken) changes nothing on disk.
    if (std::erase_if(owed, [&](const Purchase& p) { return p.purchaseId == purchaseId; }) == 0) return;
    // The game confirms only a grant it has saved, so when nothing is owed any more the list needs no sync:
    // a confirmation lost in a crash only delivers the purchase again, and the game's ledger knows it.
    // While something is still owed, the list is kept as durably as a new purchase.
    WriteOwed(owed, !owed.empty());
}

void StoreStandIn::SetNextOutcome(const std::string& outcome) {
    NextOutcome() = outcome;
}

std::string StoreStandIn::OwedPath() {
    return engine::Files::Join(engine::Files::Join(engine::Application::persistentDataPath(), "store"),
                               "owed.json");
}

void StoreStandIn::WriteOwed(const std::vector<Purchase>& owed, bool durable, bool wasEmpty) {
    nlohmann::json doc = nlohmann::json::array();
    for (const Purchase& p : owed) doc.push_back({{"purchaseId", p.purchaseId}, {"productId", p.productId}});
    const std::string dir = engine::Files::Join(engine::Application::persistentDataPath(), "store");
    const std::string path = OwedPath();
    const std::string text = doc.dump();
    // Over a list that owed nothing, a torn or lost write can only leave a list that owes nothing: the
    // purchase is written in place. Anything else still owed is never written over.
    if (durable && wasEmpty && WriteOverNothingOwed(path, dir, text)) return;
    if (!durable && owed.empty() && EmptyInPlace(path, text)) return;
    std::string error;
    if (!engine::Files::CreateDirectories(dir, &error) ||
        !(durable ? engine::Files::WriteAtomic(path, text, &error)
                  : engine::Files::ReplaceUnsynced(path, text, &error)))
        engine::Debug::LogError("StoreStandIn: " + error);
}

}  // namespace platform
