#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace RemoteConfig {

enum class MoneyBoxMode { None = 0, OnlyGetButton = 1, GetAndRewardButtons = 2, RewardAndHardButtons = 3 };
enum class ConfRewardMode { OneButton = 0, TwoButton = 1 };
enum class RouletteSpinType { Default = 0, SpinForBitz = 1, SpinForBitzAndAds = 2 };

struct SpinPrice {
    int32_t spin1 = 0;
    int32_t spin5 = 0;
    int32_t spin10 = 0;
};
struct SpinPricesRoot {
    std::optional<std::vector<SpinPrice>> SpinPrices;  // no list until a parse fills it
};
struct StoreItem {
    std::string Type;  // a VisualType name, e.g. "Body"
    int32_t Id = 0;
    int32_t Price = 0;
};
struct StorePack {
    std::string Type;  // a costume-pack group name, e.g. "Deep"
    int32_t Price = 0;
};
struct StorePacks {
    std::vector<StoreItem> Items;
    std::vector<StorePack> Packs;
};

// Named tunable values with built-in defaults. Fetched values are cached in the plain preferences under
// the key's own name (booleans as 0/1, floats as thousandths), so they survive restarts; every read
// falls back to the built-in default.
class RemoteConfig {
  public:
    using Default = std::variant<int32_t, bool, float, std::string>;
    // What a read gives: booleans read back as the integers 0 and 1.
    using Value = std::variant<int32_t, float, std::string>;

    // The built-in defaults, in table order.
    static const std::vector<std::pair<std::string, Default>>& defaults();

    // Integer and boolean keys; writes an absent integer or boolean default into the preferences.
    // -1 (with an error) for a key without a default.
    static int32_t GetValue(std::string_view key);
    // Reads without writing; nullopt for a key without a default.
    static std::optional<Value> GetValueObject(std::string_view key);
    // The value when the key is a float key, else def.
    static float GetFloatValue(std::string_view key, float def);
    static int32_t GetRouletteSpinType();
    // "spin1", "spin5" or "spin10" of the first spin-price entry; -1 for another id or no entry.
    static int32_t GetSpinPrice(std::string_view iapId);
    // The clothing item's remote price; def when there is none.
    static int32_t GetItemPrice(int visualType, int32_t id, int32_t def);
    template <typename VisualType>
    requires std::is_enum_v<VisualType>
    static int32_t GetItemPrice(VisualType type, int32_t id, int32_t def) {
        return GetItemPrice(static_cast<int>(type), id, def);
    }
    static std::vector<StorePack> GetPacks();
    static std::vector<StoreItem> GetItems();

    // Applies the cached values and waits for the SDK's remote-config fetch to run the completion.
    static void Init();
    static bool IsFetched() { return isFetched_; }
    static void PrintPrefs();
    // Developer builds only: writes the current values to "<data>/firebase_remote.ini.bak" and applies
    // "<data>/firebase_remote.ini" when present.
    static void SaveDevPrefs();

    // The steps after the SDK reported its fetch: fetch and activate the client's values, report the
    // status, copy the values into the preferences, re-parse the JSON values, recompute income.
    static void RunFetchCompletion();
    // Copies the client's values of known keys into the preferences (only once fetched).
    static void CopyIntoPreferences();
    // Re-parses "spin_prices" and "clothes_shop_prices" from their current values.
    static void UpdateSpinPricesRoot();
    static void UpdateStorePrices();

    // Parses JSON that may have a comma before a closing bracket; nullopt with *error otherwise.
    static std::optional<SpinPricesRoot> ParseSpinPrices(const std::string& text,
                                                         std::string* error = nullptr);
    static std::optional<StorePacks> ParseStorePacks(const std::string& text, std::string* error = nullptr);
    // floor(value * 1000) as a 32-bit integer, limited to the 32-bit range (NaN gives 0).
    static int32_t ToThousandths(double value);

    static void ResetForTests();
    static void MarkFetched() { isFetched_ = true; }

  private:
    static void DropOutOfRange(const std::string& name, const Default& def);
    static void Reject(const std::string& key, const std::string& shown);
    static inline bool isFetched_ = false;
    static inline bool hooked_ = false;
    // The parsed "spin_prices" (an empty record before the first parse) and "clothes_shop_prices" (absent
    // until a parse has succeeded).
    static inline SpinPricesRoot spinPricesRoot;
    static inline std::optional<StorePacks> storePacks;
};

}  // namespace RemoteConfig
