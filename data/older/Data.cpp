/*
 * Gives the older record its version names, its guarded lookup in the float array and its equality
 * test.
 */
#include "data/older/Data.h"

#include "data/older/DataJSON.h"

namespace Data {

const char* UpdateDataTypeName(UpdateDataType type) {
    switch (type) {
        case UpdateDataType::None:
            return "None";
        case UpdateDataType::update_0_40_1:
            return "update_0_40_1";
        case UpdateDataType::update_0_41:
            return "update_0_41";
        case UpdateDataType::update_0_42:
            return "update_0_42";
        case UpdateDataType::update_0_42_1:
            return "update_0_42_1";
        case UpdateDataType::update_0_44:
            return "update_0_44";
        case UpdateDataType::update_0_44_1:
            return "update_0_44_1";
        case UpdateDataType::update_0_45:
            return "update_0_45";
        case UpdateDataType::update_0_45_1:
            return "update_0_45_1";
        case UpdateDataType::update_0_45_2:
            return "update_0_45_2";
    }
    // A number cast to the enum can match no case, for example 10.
    return "unknown";
}

float Data::GetFloatParameter(FloatType type) const {
    // A negative type turns into a huge unsigned index, so one comparison rejects both ends and an
    // empty array.
    const auto index = static_cast<std::size_t>(type);
    return index < floatParameters.size() ? floatParameters[index] : 0.0f;
}

bool Data::operator==(const Data& other) const {
    // SameSaved lives in DataJSON.h, which includes Data.h, so this body cannot sit inline in the
    // class.
    return SameSaved(*this, other);
}

}  // namespace Data
