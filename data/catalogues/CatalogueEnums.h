/*
 * Integer codes for clothing packs and hair colours. Values are explicit, so inserting an entry
 * leaves the others unchanged. None is 0 for packs but -1 for colours.
 */
#pragma once

namespace Data {

// The special clothing packs.
enum class SpecVisualGroupType : int {
    None = 0,
    Deep = 101,
    Zombie = 102,
    Vampire = 103,
    Sensey = 104,
    Orlaine = 105,
    Spider = 106,
    Pika = 107,
    Muerto = 108,
    Joke = 109
};

// Hair colours.
enum class ColorType : int {
    None = -1,
    Standart = 0,
    Redhead = 1,
    Blonde = 2,
    Brunette = 3,
    White = 4,
    Green = 5,
    Red = 6,
    Pink = 7,
    Lightblue = 8,
    Violet = 9,
    Magenta = 10,
    Blue = 11
};

}  // namespace Data
