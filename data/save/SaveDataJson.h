#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/save/SaveData.h"

namespace PlayerSaveData::SaveData {

// Deepest nesting a stored record may have; the record itself needs six levels.
inline constexpr int MaxRecordDepth = 32;

// The record as JSON text: members in declared order, enumerations as integers.
std::string ToJsonText(const SaveData& record);
// The same text into out, over the storage out already holds.
void ToJsonTextInto(const SaveData& record, std::string& out);
// Reads a text written by ToJsonText (or an older version) over a record of defaults. False, with a message
// naming the bad member in *error, on malformed text, nesting beyond MaxRecordDepth, a member of the wrong
// type, a number that does not fit its field, or a non-finite number; `record` is then left unchanged.
[[nodiscard]] bool FromJsonText(std::string_view text, SaveData& record, std::string* error = nullptr);
// The same, forgiving damage inside the record: a member that cannot be read keeps its default and a list
// element that cannot be read is left out, each noted (where, and why) in *unreadable. False only when the
// text is not a JSON object within MaxRecordDepth.
[[nodiscard]] bool FromJsonText(std::string_view text, SaveData& record, std::string* error,
                                std::vector<std::string>* unreadable);

}  // namespace PlayerSaveData::SaveData
