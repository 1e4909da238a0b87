/*
 * Finds the SDK facade once and caches it in an atomic pointer, trying the live plugin, then a
 * scene search, then the dummy; Forget empties the cache when a plugin goes, and a separate
 * once-made object holds the consent flow.
 */
#include "sdk/Scripts/KestrovaLocator.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "sdk/GDPR/UserPrivacy.h"
#include "sdk/Scripts/DummyPlugin.h"
#include "sdk/Scripts/KestrovaPlugin.h"

namespace Kestrova {

namespace {
std::atomic<IKestrova*> cached{nullptr};
std::mutex lookupLock;

DummyPlugin& Dummy() {
    static DummyPlugin dummy;
    return dummy;
}
}  // namespace

IKestrova* KestrovaLocator::getPlugin() {
    if (IKestrova* facade = cached.load(std::memory_order_acquire)) return facade;
    std::lock_guard<std::mutex> guard(lookupLock);
    // Checked again under the lock, since another thread may have filled the cache while this one
    // waited.
    if (IKestrova* facade = cached.load(std::memory_order_acquire)) return facade;
    IKestrova* found = KestrovaPlugin::Instance();
    if (!found) found = engine::GameObject::FindObjectOfType<KestrovaPlugin>();
    if (!found) {
        engine::Debug::LogWarning("Kestrova SDK not configured properly at this scene. Create dummy.");
        found = &Dummy();
    }
    cached.store(found, std::memory_order_release);
    return found;
}

void KestrovaLocator::Forget(IKestrova* plugin) {
    IKestrova* expected = plugin;
    // Clears only if this very plugin is cached, so a duplicate being destroyed leaves the first
    // one in place.
    cached.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

std::unique_ptr<UserPrivacy> KestrovaLocator::_userPrivacyData;

UserPrivacy& KestrovaLocator::UserPrivacyData() {
    static std::once_flag made;
    std::call_once(made, [] { _userPrivacyData = std::make_unique<UserPrivacy>(); });
    return *_userPrivacyData;
}

void KestrovaLocator::ResetForTests() {
    cached.store(nullptr, std::memory_order_release);
    // Assigned in place, so references handed out earlier stay valid.
    UserPrivacyData() = UserPrivacy();
}

}  // namespace Kestrova
