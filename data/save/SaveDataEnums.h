/*
 * Fixes the numbers behind the game's categories. The record's JSON writes an enum member as its
 * int and casts that int back when reading, so renumbering or reordering enumerators changes what
 * existing saves mean. A new enumerator belongs at the end, with the matching count constant
 * raised where there is one.
 */
#pragma once

// The enumerations whose integer values the saved game stores or indexes.
namespace Data {

enum class CurrencyType : int { Soft = 0, Hard = 1, Spin = 2 };
enum class AudienceType : int { Viewers = 0, Subscribers = 1, Sponsors = 2 };
enum class PersonType : int { Friendliness = 0, Charisma = 1, Aggression = 2 };
enum class VisualType : int {
    Body = 0,
    Hair = 1,
    Face = 2,
    Glass = 3,
    Neck = 4,
    Hands = 5,
    Pants = 6,
    Shoes = 7
};
enum class SexType : int { Male = 0, Female = 1 };
enum class SkinType : int { tone_1 = 0, tone_2 = 1, tone_3 = 2, tone_4 = 3, tone_5 = 4, tone_6 = 5 };
enum class TypeLanguage : int {
    english = 0,
    russian = 1,
    italian = 2,
    spanish = 3,
    french = 4,
    korean = 5,
    danish = 6,
    portugese = 7
};
enum class EquipmentType : int {
    Mouse = 0,
    Headphone = 1,
    KeyBoard = 2,
    Chair = 3,
    Microphone = 4,
    Router = 5,
    Monitor = 6,
    Computer = 7
};
enum class LocationType : int {
    Garage = 0,
    Room = 1,
    AmateurStudio = 2,
    Studio = 3,
    ProStudio = 4,
    HighClassStudio = 5,
    TopStudio = 6,
    ExpertStudio = 7
};
// The numbers are implicit here, so position decides them: Poster is 0, Guitar is 7 and Poster20
// is 34. A line inserted in the middle would shift the ones after it.
enum class ImprovementsType : int {
    Poster,
    Grib,
    Dendy,
    Cartridges,
    Posters_3_1,
    Toys_3_1,
    Sega,
    Guitar,
    Cup_1,
    Lighters,
    Posters_3_2,
    Toys_3_2,
    PlayStation,
    Guitar_2,
    Cup_2,
    Lamp,
    Cactus,
    Blaster,
    Swords,
    GreenScreen,
    Shlem,
    Clock,
    Kover,
    Cells,
    Toys,
    OnAir,
    RogataiaToy,
    Disc,
    Skate,
    Cup_3,
    Katana,
    Poster17,
    Poster18,
    Poster19,
    Poster20
};
// The games a stream can be about; the older record keeps one skill per kind.
enum class SkillType : int { Moba = 0, Shooter = 1, Simulator = 2, Racing = 3, Sport = 4, Strategy = 5 };

// Value counts, used as loop bounds.
inline constexpr int AudienceTypeCount = 3;
inline constexpr int PersonTypeCount = 3;
inline constexpr int VisualTypeCount = 8;
inline constexpr int LocationTypeCount = 8;
inline constexpr int EquipmentTypeCount = 8;
// One more than the last enumerator, Poster20 at 34. Nothing ties the two together, so they have
// to be changed together.
inline constexpr int ImprovementsTypeCount = 35;

}  // namespace Data
