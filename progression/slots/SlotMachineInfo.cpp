/*
 * Reads the reel layout from a JSON catalogue and computes the easing curves it can name. Load
 * fetches the text and passes it to FromJson, which fills a new SlotMachineInfo, replaces unusable
 * cell values with fixed ones and hands ownership to the caller. Null means the text was missing
 * or could not be parsed; a missing section only leaves its defaults. EvaluateEase stands apart
 * from loading: it turns a curve and a time into a value, through the engine's curves or the
 * spring computed here.
 */
#include "progression/slots/SlotMachineInfo.h"

#include <cmath>
#include <numbers>

#include "data/catalogues/CatalogueJson.h"
#include "engine/Debug.h"
#include "engine/Ease.h"
#include "engine/Resources.h"

namespace Kestrova::SlotMachine {

namespace {

constexpr const char* kTypeName = "SlotMachineInfo";

engine::Ease ToEngine(Ease ease) {
    switch (ease) {
        case Ease::EaseInQuad:
            return engine::Ease::InQuad;
        case Ease::EaseOutQuad:
            return engine::Ease::OutQuad;
        case Ease::EaseInOutQuad:
            return engine::Ease::InOutQuad;
        case Ease::EaseInCubic:
            return engine::Ease::InCubic;
        case Ease::EaseOutCubic:
            return engine::Ease::OutCubic;
        case Ease::EaseInOutCubic:
            return engine::Ease::InOutCubic;
        case Ease::EaseInQuart:
            return engine::Ease::InQuart;
        case Ease::EaseOutQuart:
            return engine::Ease::OutQuart;
        case Ease::EaseInOutQuart:
            return engine::Ease::InOutQuart;
        case Ease::EaseInQuint:
            return engine::Ease::InQuint;
        case Ease::EaseOutQuint:
            return engine::Ease::OutQuint;
        case Ease::EaseInOutQuint:
            return engine::Ease::InOutQuint;
        case Ease::EaseInSine:
            return engine::Ease::InSine;
        case Ease::EaseOutSine:
            return engine::Ease::OutSine;
        case Ease::EaseInOutSine:
            return engine::Ease::InOutSine;
        case Ease::EaseInExpo:
            return engine::Ease::InExpo;
        case Ease::EaseOutExpo:
            return engine::Ease::OutExpo;
        case Ease::EaseInOutExpo:
            return engine::Ease::InOutExpo;
        case Ease::EaseInCirc:
            return engine::Ease::InCirc;
        case Ease::EaseOutCirc:
            return engine::Ease::OutCirc;
        case Ease::EaseInOutCirc:
            return engine::Ease::InOutCirc;
        case Ease::EaseInBounce:
            return engine::Ease::InBounce;
        case Ease::EaseOutBounce:
            return engine::Ease::OutBounce;
        case Ease::EaseInOutBounce:
            return engine::Ease::InOutBounce;
        case Ease::EaseInBack:
            return engine::Ease::InBack;
        case Ease::EaseOutBack:
            return engine::Ease::OutBack;
        case Ease::EaseInOutBack:
            return engine::Ease::InOutBack;
        case Ease::EaseInElastic:
            return engine::Ease::InElastic;
        case Ease::EaseOutElastic:
            return engine::Ease::OutElastic;
        case Ease::EaseInOutElastic:
            return engine::Ease::InOutElastic;
        case Ease::Linear:
        case Ease::Spring:
            break;
    }
    // Besides Linear, this catches numbers outside the enum, which can occur because FromJson
    // casts the catalogue's value without checking it. EvaluateEase handles Spring before coming
    // here.
    return engine::Ease::Linear;
}

// A spring that overshoots its end a little and settles there.
float SpringProgress(float t) {
    // Needs t within 0 to 1: above 1 the power would have a negative base and give NaN. The ends
    // are exact, 0 at t = 0 and 1 at t = 1, while t = 0.5 already gives about 1.05, past the end.
    const float pi = std::numbers::pi_v<float>;
    return (std::sin(t * pi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) *
           (1.0f + 1.2f * (1.0f - t));
}

}  // namespace

float EvaluateEase(Ease ease, float start, float end, float t) {
    // Time before the start or past the end rests on the end values. Progress itself is not
    // clamped, so a curve may overshoot: Spring from 100 to 300 at t = 0.5 gives about 310.
    const float clamped = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float p =
        ease == Ease::Spring ? SpringProgress(clamped) : engine::Evaluate(ToEngine(ease), clamped);
    return start + (end - start) * p;
}

// The first entry with the id wins when the kit holds duplicates. An unknown id is logged and
// gives an empty name.
std::string CellsSettings::GetCellIcon(int id) const {
    for (const auto& cell : SpriteKit)
        if (cell.Id == id) return cell.CellSprite;
    engine::Debug::LogError("Error: Cell ID = " + std::to_string(id) + " not found!");
    return {};
}

std::unique_ptr<SlotMachineInfo> SlotMachineInfo::FromJson(const std::string& text) {
    using Data::CatalogueJson::Read;
    const auto json = Data::CatalogueJson::Load(kTypeName, text);
    if (!json) return nullptr;
    auto info = std::make_unique<SlotMachineInfo>();
    auto& cells = info->cellsSettings_;
    if (const auto it = json->find("cellsSettings"); it != json->end() && it->is_object()) {
        const auto& c = *it;
        const auto size = Read(c, "CellSize", std::vector<float>{}, kTypeName);
        // A size that does not have exactly two numbers is ignored and the default stays.
        if (size.size() == 2) cells.CellSize = {size[0], size[1]};
        cells.Spacing = Read(c, "Spacing", 0.0f, kTypeName);
        cells.VisibleCellsCount = Read(c, "VisibleCellsCount", 3, kTypeName);
        if (cells.VisibleCellsCount < 1) {
            engine::Debug::LogError("SlotMachineInfo: VisibleCellsCount must be at least 1; 3 is used");
            cells.VisibleCellsCount = 3;
        }
        cells.UseDeform = Read(c, "UseDeform", false, kTypeName);
        cells.ease = static_cast<Ease>(Read(c, "ease", static_cast<int>(Ease::Linear), kTypeName));
        if (const auto kit = c.find("SpriteKit"); kit != c.end() && kit->is_array()) {
            for (const auto& e : *kit)
                cells.SpriteKit.push_back(
                    {Read(e, "Id", 0, kTypeName), Read(e, "CellSprite", "", kTypeName)});
        }
    }
    // Checked outside the section above, so a catalogue without cellsSettings is covered too.
    // Height and spacing are replaced together, so that a leftover spacing cannot shift the pitch
    // of 100.
    if (cells.centerSpacing() <= 0.0f) {
        engine::Debug::LogError("SlotMachineInfo: the cell pitch must be positive; 100 is used");
        cells.CellSize.y = 100.0f;
        cells.Spacing = 0.0f;
    }
    // One entry per reel, in catalogue order: SlotMachineController takes its reel count from this
    // list. Without the list there are no reels, and no result is playable.
    if (const auto it = json->find("slotsInfo"); it != json->end() && it->is_array()) {
        for (const auto& e : *it) {
            SlotInfo slot;
            slot.Duration = Read(e, "Duration", 1.0f, kTypeName);
            slot.Delay = Read(e, "Delay", 0.0f, kTypeName);
            slot.OffsetX = Read(e, "OffsetX", 0.0f, kTypeName);
            slot.SendCenteredPositionEvent = Read(e, "SendCenteredPositionEvent", false, kTypeName);
            info->slotsInfo_.push_back(slot);
        }
    }
    return info;
}

std::unique_ptr<SlotMachineInfo> SlotMachineInfo::Load(const std::string& path) {
    const auto text = engine::Resources::LoadText("Catalogues/" + path);
    // Missing text and text that fails to parse end the same way, as null with one logged error,
    // so the caller has to test the result.
    std::unique_ptr<SlotMachineInfo> info = text ? FromJson(*text) : nullptr;
    if (!info) engine::Debug::LogError("Error: " + path + " LOADING FAILED!");
    return info;
}

}  // namespace Kestrova::SlotMachine
