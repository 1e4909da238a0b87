/*
 * Forwards analytics calls to a KestrovaAds object found in the scene. Each send passes two gates:
 * isInited, which Init sets, and Bridge, which may find no object; when either fails, the event is
 * dropped silently and not kept for later.
 */
#include "sdk/Analytics/KestrovaAnalytics.h"

#include "engine/GameObject.h"
#include "sdk/Scripts/KestrovaAds.h"

namespace Kestrova::Analytics {

// The object is searched for on first use and kept; while none is found the result is null and the
// next call searches again, so callers test the pointer.
KestrovaAds* KestrovaAnalytics::Bridge() {
    if (!kestrovaAdsObject) kestrovaAdsObject = engine::GameObject::FindObjectOfType<KestrovaAds>();
    return kestrovaAdsObject.get();
}

void KestrovaAnalytics::Init(bool allowPersonalized, bool /*isNewUser*/) {
    if (KestrovaAds* bridge = Bridge()) bridge->Init(allowPersonalized);
    // Set even when no bridge was found, so later events can still go out once the object exists.
    isInited = true;
}

std::string KestrovaAnalytics::PropertiesText(const AnalyticsDictionary& properties) {
    std::string text;
    if (!properties.is_object()) return text;
    for (const auto& [key, value] : properties.items()) {
        // Strings go in bare, null as nothing, other values as JSON: level 3, mode "easy" and a
        // null x give "level: 3; mode: easy; x: ; ", with no escaping.
        text += key + ": " +
                (value.is_null()     ? std::string()
                 : value.is_string() ? value.get<std::string>()
                                     : value.dump()) +
                "; ";
    }
    return text;
}

void KestrovaAnalytics::SendEvent(const std::string& name) {
    if (!isInited) return;
    if (KestrovaAds* bridge = Bridge()) bridge->SendEvent(name);
}

void KestrovaAnalytics::SendEvent(const std::string& name, const AnalyticsDictionary& properties) {
    if (!isInited) return;
    if (KestrovaAds* bridge = Bridge()) bridge->SendEvent(name, PropertiesText(properties));
}

void KestrovaAnalytics::SendEvent(const std::string& name, const std::string& text) {
    if (!isInited) return;
    if (KestrovaAds* bridge = Bridge()) bridge->SendEvent(name, text);
}
void KestrovaAnalytics::SendEvent(const std::string& p1, const std::string& p2, const std::string& p3) {
    if (!isInited) return;
    if (KestrovaAds* bridge = Bridge()) bridge->SendEvent(p1, p2, p3);
}
void KestrovaAnalytics::SendEvent(const std::string& p1, const std::string& p2, const std::string& p3,
                                  const std::string& p4) {
    if (!isInited) return;
    if (KestrovaAds* bridge = Bridge()) bridge->SendEvent(p1, p2, p3, p4);
}
void KestrovaAnalytics::SendEvent(const std::string& p1, const std::string& p2, const std::string& p3,
                                  const std::string& p4, const std::string& p5) {
    if (!isInited) return;
    if (KestrovaAds* bridge = Bridge()) bridge->SendEvent(p1, p2, p3, p4, p5);
}

}  // namespace Kestrova::Analytics
