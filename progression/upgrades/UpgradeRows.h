#pragma once

#include <string>
#include <vector>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"

// The rows of the all-improvements popup as data: what a row shows and what its button does. A panel
// binds to them: it reads View() on every refresh and calls OnButtonClick() from the row's button.
//
// Every price is checked before any money moves: one that is not a finite number above 0 (a bad table
// row or remote value) is refused with an error and nothing changes.

// Whether a price may be charged: a finite number above 0.
bool IsChargeablePrice(double price);

// What a tap on a row's button did.
enum class UpgradeResult { Nothing, Bought, Upgraded, VideoRequested, Refused };

// What a row shows.
struct UpgradeRowView {
    bool owned = false;
    int level = -1;  // -1 while not owned
    int maxLevel = 0;
    bool atMaxLevel = false;
    // The price of the next step: the purchase, else the next level; 0 at the maximum level.
    double price = 0.0;
    bool priceValid = false;
    // The soft balance covers a valid price.
    bool canPay = false;
    // The next level is a fifth one and may be taken for a rewarded video instead (free-reward flag off).
    bool videoOffered = false;
    // A video can be shown now: the video button is active.
    bool videoReady = false;
    // The price button is shown (the video button takes its place when the price cannot be paid but a
    // video is offered; both go at the maximum level of equipment).
    bool showPriceButton = true;
    bool priceButtonActive = false;
    // A tap on the inactive price button leads to the store.
    bool storeRedirect = false;
    bool showProgress = false;
    float progress = 0.0f;
    // The skill rows' second bonus: the viewers it adds (the first, perkText, is the income).
    std::string perkViewersText;
    // "buy" or "upgrade" (localization keys).
    std::string headerKey;
    std::string nameKey;
    std::string icon;
    // The short price text ("1.5K"); the income bonus the row gives ("+15%"), from the tables.
    std::string priceText;
    std::string perkText;
};

// One row per equipment type: buy once, then level by level up to the maximum; every fifth level can be
// taken for a rewarded video instead.
class EquipmentUpgrade {
  public:
    static inline engine::Event<Data::EquipmentType> OnEquipmentBoughtEvent;
    // A level was added, for soft currency or after a video.
    static inline engine::Event<Data::EquipmentType> OnEquipmentUpgradedEvent;

    explicit EquipmentUpgrade(Data::EquipmentType type) : type(type) {}

    Data::EquipmentType type;

    double upgradePrice() const;
    double itemPrice() const;
    int level() const;
    int maxLevel() const;
    UpgradeRowView View() const;

    UpgradeResult OnButtonClick();
    bool BuyEquipment();
    bool BuyUpgrade();
    // Asks for a video; the level is added only when the video reports it was watched to the end.
    bool BuyUpgradeByRewardAds();
    // Adds one level (the video's reward); nothing when the type is not owned or at its maximum.
    bool AddUpgrade();
};

// One row per clothing slot: the rules of equipment on the clothes progress.
class VisualUpgrade {
  public:
    static inline engine::Event<Data::VisualType> OnVisualUpgradedEvent;

    explicit VisualUpgrade(Data::VisualType type) : type(type) {}

    Data::VisualType type;

    double upgradePrice() const;
    double itemPrice() const;
    int currentlevel() const;
    int maxLevel() const;
    int currentId() const;
    UpgradeRowView View() const;

    UpgradeResult OnButtonClick();
    bool BuyVisual();
    bool BuyUpgrade();
    bool BuyUpgradeByRewardAds();
    bool AddUpgrade();
};

// One row per room improvement of the current location: bought once.
class ImprovementUpgrade {
  public:
    static inline engine::Event<Data::ImprovementsType> OnImprovementBoughtEvent;

    explicit ImprovementUpgrade(Data::ImprovementsType type) : type(type) {}

    Data::ImprovementsType type;

    double itemPrice() const;
    UpgradeRowView View() const;

    UpgradeResult OnButtonClick();
    bool BuyImprovement();
};

// One row per skill of the older saved record, paid from that record's own soft balance. A skill the record
// does not hold is not bought here, and a fifth level is not taken for a video: the row shows them only.
class SkillUpgrade {
  public:
    explicit SkillUpgrade(Data::SkillType type) : type(type) {}

    Data::SkillType type;

    double upgradePrice() const;
    float itemPrice() const;
    int level() const;
    int maxLevel() const;
    UpgradeRowView View() const;

    UpgradeResult OnButtonClick();
    bool BuyUpgrade();

    // Whether the player has skills to show: the older record holds one raised above its first level (a
    // player of an earlier version); a new player's skills all stay at level 0 and get no tab.
    static bool AnyHeld();
};

// The tabs of the all-improvements popup; the skill tab only for a player who holds skills.
enum class UpgradeTab { equipment = 1, skill = 2, improvements = 3, visual = 29 };

class UpgradeCatalogue {
  public:
    static std::vector<UpgradeTab> Tabs();
    static std::vector<EquipmentUpgrade> EquipmentRows();
    static std::vector<VisualUpgrade> VisualRows();
    // The improvements whose "Improvements" row belongs to that location, in type order.
    static std::vector<ImprovementUpgrade> ImprovementRows(int location);
    static std::vector<SkillUpgrade> SkillRows();
    // The location an improvement belongs to ("Improvements" table, first value column).
    static int ImprovementLocation(Data::ImprovementsType type);
    // The popup opened without a tab: the first kind with something to buy (equipment, clothes,
    // improvements of the current location), else equipment.
    static UpgradeTab DefaultTab();
    static bool CanBuyAnyEquipment();
    static bool CanBuyAnyVisual();
    static bool CanBuyAnyImprovement();
};
