#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/save/SaveDataEnums.h"
#include "data/helpers/SingletonScriptableObject.h"

// The portrait pictures (assets/Catalogues/BaseAvatar.json): viewers' avatars, persons, sponsors, donors
// and one picture per room improvement.
class BaseAvatar : public Kestrova::Helpers::Singletons::SingletonScriptableObject<BaseAvatar> {
  public:
    static constexpr const char* TypeName = "BaseAvatar";
    static constexpr const char* FullTypeName = "BaseAvatar";

    std::vector<std::string> avatars, persons, sponsors, donaters, improvements;

    // A uniformly chosen picture; empty when the list is.
    std::string GetRandomAvatar() const { return Pick(avatars); }
    std::string GetRandomPerson() const { return Pick(persons); }
    std::string GetRandomSponsor() const { return Pick(sponsors); }
    std::string GetRandomDonater() const { return Pick(donaters); }
    // Empty, with the error "BaseAvatar: Incorrect index", outside the list.
    std::string GetAvatar(int index) const;
    // The improvement's picture by its value; empty (logged) when the list has none for it.
    std::string GetImprovementIcon(Data::ImprovementsType type) const;

    static std::unique_ptr<BaseAvatar> FromJson(const std::string& text);
    static std::unique_ptr<BaseAvatar> LoadAsset(const std::string& assetPath);

  private:
    static std::string Pick(const std::vector<std::string>& list);
};
