#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"

namespace {

namespace fs = std::filesystem;

// The fields by which catalogues, templates and scenes name a picture of assets/sprites/. A template's value
// that starts with '@' is a path to one of its own objects, not a picture.
const std::set<std::string> kPictureFields = {
    "icon",        "sprite",       "tabIcon",      "iconEmoji",   "iconExtra",   "iconExtraBlocked",
    "iconBlocked", "labelSprite",  "renderSprite", "skinTexture", "faceTexture", "Icon",
    "CellSprite",  "improvements", "avatars",      "persons",     "sponsors",    "donaters"};

void Collect(const nlohmann::json& node, const std::string& field, const std::string& file,
             std::map<std::string, std::string>& names) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) Collect(value, key, file, names);
    } else if (node.is_array()) {
        for (const auto& value : node) Collect(value, field, file, names);
    } else if (node.is_string() && kPictureFields.count(field) != 0) {
        const std::string name = node.get<std::string>();
        if (!name.empty() && name[0] != '@') names.emplace(name, file);
    }
}

// Every picture named anywhere under the given asset folders, with the first file that names it.
std::map<std::string, std::string> NamedPictures() {
    std::map<std::string, std::string> names;
    for (const char* folder : {"Catalogues", "templates", "scenes"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(TAPCAST_ASSETS_DIR) / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
            EXPECT_FALSE(doc.is_discarded()) << entry.path() << " is not JSON";
            Collect(doc, "", entry.path().filename().string(), names);
        }
    }
    return names;
}

// Whether the picture has at least one pixel that is not transparent.
bool HasInk(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) return false;
    bool ink = false;
    for (int y = 0; y < rgba->h && !ink; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w && !ink; ++x) ink = row[x * 4 + 3] > 0;
    }
    SDL_FreeSurface(rgba);
    return ink;
}

TEST(NamedPictures, EveryPictureACatalogueOrTemplateNamesLoadsAndShowsSomething) {
    const std::map<std::string, std::string> names = NamedPictures();
    // The walk must reach each family, or an empty list would pass for a complete one.
    for (const char* sample :
         {"equipment_mouse_0", "equipment_router_none", "improvement_poster", "male_body_0",
          "female_glass_-1", "prestige_10_extra_locked", "location_garage", "Packs/deep_render",
          "skin_tone_1", "Icons/money", "avatar_0", "slot_coin"})
        EXPECT_EQ(names.count(sample), 1u) << sample << " is no longer found among the named pictures";

    const fs::path sprites = fs::path(TAPCAST_ASSETS_DIR) / "sprites";
    for (const auto& [name, namedBy] : names) {
        fs::path file;
        for (const char* ext : {".svg", ".png", ".jpg"})
            if (fs::exists(sprites / (name + ext))) {
                file = sprites / (name + ext);
                break;
            }
        if (file.empty()) {
            ADD_FAILURE() << name << " (named in " << namedBy << ") has no picture under assets/sprites/";
            continue;
        }
        if (fs::file_size(file) == 0) {
            ADD_FAILURE() << file << " (named in " << namedBy << ") is empty";
            continue;
        }
        // Read the way the window reads it, at the size a 48 px row shows it.
        SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
        ASSERT_NE(in, nullptr) << file;
        SDL_Surface* picture =
            file.extension() == ".svg" ? IMG_LoadSizedSVG_RW(in, 48, 48) : IMG_Load_RW(in, 0);
        SDL_RWclose(in);
        if (picture == nullptr) {
            ADD_FAILURE() << file << " (named in " << namedBy << ") can't be read: " << IMG_GetError();
            continue;
        }
        EXPECT_TRUE(HasInk(picture)) << file << " (named in " << namedBy << ") draws nothing";
        SDL_FreeSurface(picture);
    }
}

}  // namespace
