#include "sdk/Scripts/KestrovaSettings.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Resources.h"

namespace Kestrova {

namespace {

std::unique_ptr<KestrovaSettings>& Slot() {
    static std::unique_ptr<KestrovaSettings> settings;
    return settings;
}

void ReadString(const nlohmann::json& j, const char* key, std::string& out) {
    if (const auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}

void ReadSeconds(const nlohmann::json& j, const char* key, float& out) {
    if (const auto it = j.find(key); it != j.end() && it->is_number() && it->get<double>() >= 0.0) {
        out = it->get<float>();
    }
}

void ReadCount(const nlohmann::json& j, const char* key, int& out) {
    if (const auto it = j.find(key);
        it != j.end() && it->is_number_integer() && it->get<int64_t>() >= 1 && it->get<int64_t>() <= 100000) {
        out = it->get<int>();
    }
}

KestrovaSettings Load() {
    KestrovaSettings s;
    const auto text = engine::Resources::LoadText("Settings/KestrovaSettings");
    if (!text) return s;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        engine::Debug::LogError("Settings/KestrovaSettings is not a JSON object; the SDK keeps its defaults");
        return s;
    }
    ReadString(j, "apiServerUrl", s.apiServerUrl);
    ReadString(j, "webSiteUrl", s.webSiteUrl);
    ReadSeconds(j, "countryRequestTimeout", s.countryRequestTimeout);
    ReadSeconds(j, "consentServiceTimeout", s.consentServiceTimeout);
    ReadString(j, "vellituneServerUrl", s.vellituneServerUrl);
    ReadString(j, "vellituneSalt", s.vellituneSalt);
    ReadString(j, "worldTimeUrl", s.worldTimeUrl);
    ReadString(j, "currencyAccessKey", s.currencyAccessKey);
    ReadSeconds(j, "vellituneRequestTimeout", s.vellituneRequestTimeout);
    ReadSeconds(j, "currencyRequestTimeout", s.currencyRequestTimeout);
    ReadCount(j, "vellituneQueueCap", s.vellituneQueueCap);
    ReadCount(j, "vellituneBatchSize", s.vellituneBatchSize);
    if (const auto it = j.find("otherPublishers"); it != j.end() && it->is_array()) {
        for (const auto& p : *it) {
            if (!p.is_object()) continue;
            KestrovaSettings::PublisherDocuments doc;
            ReadString(p, "bundlePrefix", doc.bundlePrefix);
            ReadString(p, "termsUrl", doc.termsUrl);
            ReadString(p, "policyUrl", doc.policyUrl);
            if (!doc.bundlePrefix.empty()) s.otherPublishers.push_back(std::move(doc));
        }
    }
    return s;
}

}  // namespace

const KestrovaSettings& KestrovaSettings::Get() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<KestrovaSettings>(Load());
    return *slot;
}

void KestrovaSettings::Set(const KestrovaSettings& settings) {
    Slot() = std::make_unique<KestrovaSettings>(settings);
}

void KestrovaSettings::Reload() {
    Slot().reset();
}

}  // namespace Kestrova
