/*
 * Turns the saved game into JSON text and back. Saving runs a Writer over the record's sections
 * and puts characters straight into the caller's string. Loading checks the nesting depth, parses
 * the text into a document and lets Reader objects copy members by name into a fresh record, which
 * replaces the caller's only when the whole read succeeds. A thread-local list decides whether a
 * bad value refuses the record or is noted and skipped. Many member names come from macro lists
 * shared by both directions; the others are spelled out in Write and ReadRecord and must match by
 * hand.
 */
#include "data/save/SaveDataJson.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <nlohmann/json.hpp>

#include "data/save/SaveLimits.h"

namespace PlayerSaveData::SaveData {

namespace {

// Reading needs no member order: every member is looked up by name.
using Json = nlohmann::json;
using namespace Data::ParameterClass;

// Written as "$type" with each resource and required by the reader when present, so changing this
// text would make resources in existing saves unreadable.
constexpr const char* kResourceTypeName = "BasePlayerResource";

// ---- writing ----

// Writes the text directly, member by member: a save runs every few seconds and a document tree of the
// whole record would cost more than the cipher. The text goes straight into the string's storage, which is
// made larger only when a piece would not fit, so a member costs a few stores instead of an append.
class Writer {
  public:
    // Keeps a reference to the string, which must outlive the writer and not be touched until
    // Finish. Until then it is longer than the text and holds leftover characters after the write
    // position.
    explicit Writer(std::string& out) : out_(out) {
        // Storage the string already holds is written over: a record is about the same length save after
        // save.
        out_.resize(std::max(out_.capacity(), kFirstRoom));
        // The pointers are taken after the resize, because resizing can move the storage.
        at_ = out_.data();
        end_ = at_ + out_.size();
    }
    // Cuts the string to what was written.
    void Finish() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }

    // The first_ flag drives the commas: true means the next name or element is the first in its
    // container. Opening a container sets it, so the first member gets no comma.
    void Begin() {
        Put('{');
        first_ = true;
    }
    // Clearing first_ tells the enclosing container that it now has a member, so whatever follows
    // there starts with a comma.
    void End() {
        Put('}');
        first_ = false;
    }
    // For lists of objects: each object is announced with Element, and EndList closes the list.
    // Lists of plain numbers go through the vector overload of Field instead.
    template <std::size_t N>
    void BeginList(const char (&name)[N]) {
        Name(name);
        Put('[');
        first_ = true;
    }
    void EndList() {
        Put(']');
        first_ = false;
    }
    // Two objects come out as [{...},{...}]: the first Element finds first_ true and writes no
    // comma, the object's End clears the flag, and the second Element writes one.
    void Element() {
        if (!first_) Put(',');
        first_ = true;
    }

    // The separator, the quoted name and its colon; the name's length is known where it is written.
    template <std::size_t N>
    void Name(const char (&name)[N]) {
        // N counts the literal's closing zero, so N - 1 letters, two quotes, a colon and a
        // possible comma make N + 3. For "Nick", N is 5 and ,"Nick": takes 8 characters. The name
        // is copied without escaping, so it must not contain characters that need it.
        Room(N + 3);
        if (!first_) *at_++ = ',';
        first_ = false;
        *at_++ = '"';
        std::memcpy(at_, name, N - 1);
        at_ += N - 1;
        *at_++ = '"';
        *at_++ = ':';
    }

    template <std::size_t N>
    void Field(const char (&name)[N], bool v) {
        Name(name);
        if (v)
            Raw("true", 4);
        else
            Raw("false", 5);
    }
    template <std::size_t N>
    void Field(const char (&name)[N], int v) {
        Name(name);
        Number(v);
    }
    template <std::size_t N>
    void Field(const char (&name)[N], int64_t v) {
        Name(name);
        Number(v);
    }
    template <std::size_t N>
    void Field(const char (&name)[N], double v) {
        Name(name);
        Number(v);
    }
    template <std::size_t N>
    void Field(const char (&name)[N], float v) {
        Name(name);
        Number(v);
    }
    template <std::size_t N>
    void Field(const char (&name)[N], std::string_view v) {
        Name(name);
        String(v);
    }
    template <std::size_t N>
    void Field(const char (&name)[N], const std::string& v) {
        Field(name, std::string_view(v));
    }
    // An enumeration is saved as its number, so SkinType::tone_3 is written as 2. The reader casts
    // the number back.
    template <std::size_t N, class E>
    requires std::is_enum_v<E>
    void Field(const char (&name)[N], E v) { Field(name, static_cast<int>(v)); }
    // The elements go through Number, so this overload serves lists of numbers; lists of records
    // use WriteList.
    template <std::size_t N, class T>
    void Field(const char (&name)[N], const std::vector<T>& list) {
        Name(name);
        Put('[');
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) Put(',');
            Number(list[i]);
        }
        Put(']');
    }

    // Shortest text that reads back to the same value; non-finite values never reach a record.
    template <class N>
    void Number(N v) {
        // Not-a-number becomes 0 and an infinity becomes the largest finite value of its sign,
        // since JSON has no spelling for either. Integers skip this branch at compile time.
        if constexpr (std::is_floating_point_v<N>) {
            // Text must stay JSON: a value that ran off to infinity is kept as the largest finite one.
            if (std::isnan(v))
                v = 0;
            else if (std::isinf(v))
                v = v > 0 ? std::numeric_limits<N>::max() : std::numeric_limits<N>::lowest();
        }
        Room(kNumberRoom);
        // The conversion works on the member's own type, so the float 0.1f is written as 0.1 and
        // not with the extra digits its double value would show. Whole values carry no decimal
        // point: 100.0 becomes 100, which is why the floating-point readers accept integers too.
        auto [p, ec] = std::to_chars(at_, at_ + kNumberRoom, v);
        if (ec == std::errc()) at_ = p;
    }

    void String(std::string_view v) {
        static constexpr char kHex[] = "0123456789abcdef";
        // Room for every character escaped at its longest, and the quotes.
        Room(v.size() * 6 + 2);
        *at_++ = '"';
        const char* p = v.data();
        const char* const end = p + v.size();
        while (p != end) {
            // Runs of characters that need no escape go in whole.
            const char* const stop = NextEscaped(p, end);
            std::memcpy(at_, p, static_cast<std::size_t>(stop - p));
            at_ += stop - p;
            // The run reached the end of the text, so there is no character at stop to escape.
            if (stop == end) break;
            const auto c = static_cast<unsigned char>(*stop);
            p = stop + 1;
            *at_++ = '\\';
            // The quote and the backslash need just the backslash already written and the
            // character itself.
            if (c == '"' || c == '\\') {
                *at_++ = static_cast<char>(c);
            } else {
                const char escaped[] = {'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                std::memcpy(at_, escaped, sizeof escaped);
                at_ += sizeof escaped;
            }
        }
        *at_++ = '"';
    }

  private:
    // The smallest size the string is given at the start; a string with more capacity uses all of
    // it.
    static constexpr std::size_t kFirstRoom = 16384;
    // Longer than the longest shortest-form double, which takes 24 characters, and than a 64-bit
    // integer, which takes at most 20 with its sign.
    static constexpr std::size_t kNumberRoom = 32;

    // The characters a text cannot hold as they are: the quote, the backslash and the control characters.
    static constexpr std::array<bool, 256> kEscaped = [] {
        // Indexed by the byte as unsigned char. Bytes from 0x80 up stay false, so the parts of
        // multi-byte UTF-8 characters are copied unchanged.
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = true;
        table['"'] = true;
        table['\\'] = true;
        return table;
    }();

    // The first character from p on that needs an escape, or end.
    static const char* NextEscaped(const char* p, const char* end) {
#if defined(__SSE2__)
        // Sixteen characters a look while that many are left: the control characters (those that stay as
        // they are under an unsigned maximum with 0x1f), the quote and the backslash.
        for (; end - p >= 16; p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // The maximum of a byte and 0x1f equals 0x1f exactly when the byte is at most 0x1f:
            // 0x0a matches, while 'A' (0x41) does not. The comparison has to be unsigned, or bytes
            // from 0x80 up would count as negative and match as control characters.
            const __m128i control =
                _mm_cmpeq_epi8(_mm_max_epu8(chunk, _mm_set1_epi8(0x1f)), _mm_set1_epi8(0x1f));
            const __m128i quote = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"'));
            const __m128i backslash = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'));
            // Bit i of the mask stands for byte i of the chunk. Matches at bytes 5 and 8 give 32 +
            // 256 = 288, whose lowest set bit is 5, so the result is p + 5.
            const int found = _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(quote, backslash)));
            if (found != 0) return p + __builtin_ctz(static_cast<unsigned>(found));
        }
#endif
        while (p != end && !kEscaped[static_cast<unsigned char>(*p)]) ++p;
        // The byte loop above handles the last fewer than sixteen characters, or the whole text
        // where SSE2 is not available.
        return p;
    }

    // Makes room for at least n more characters.
    void Room(std::size_t n) {
        // Callers ask before they store, which keeps at_ from passing end_. Code that writes
        // through at_ directly must have reserved its characters first.
        if (static_cast<std::size_t>(end_ - at_) < n) [[unlikely]]
            Grow(n);
    }
    // Kept out of line so that the frequent check in Room stays small.
    [[gnu::noinline]] void Grow(std::size_t n) {
        // The position is remembered as an offset because the resize can move the storage and
        // leave both pointers dangling.
        const std::size_t used = static_cast<std::size_t>(at_ - out_.data());
        // Doubling keeps regrowth rare, and the second term covers a piece larger than that. With
        // 16380 of 16384 characters used and 32 wanted, the size becomes max(32768, 16412) =
        // 32768.
        out_.resize(std::max(out_.size() * 2, used + n));
        at_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }
    void Put(char c) {
        Room(1);
        *at_++ = c;
    }
    // Copies characters as they are, without escaping.
    void Raw(const char* text, std::size_t size) {
        Room(size);
        std::memcpy(at_, text, size);
        at_ += size;
    }

    std::string& out_;
    // The next character to write; what lies before it, from the start of the string, is the
    // finished text.
    char* at_ = nullptr;
    char* end_ = nullptr;
    // True while the current container has nothing written yet, so the next name or element goes
    // without a comma.
    bool first_ = true;
};

// Supplies the comma and the braces around each element, so the callback writes members only. The
// callback may call WriteList again for a nested list: closing that list clears first_, and the
// members after it get their commas.
template <class T, std::size_t N, class F>
void WriteList(Writer& w, const char (&name)[N], const std::vector<T>& list, F each) {
    w.BeginList(name);
    for (const auto& e : list) {
        w.Element();
        w.Begin();
        each(e);
        w.End();
    }
    w.EndList();
}

// A record's members in the saved order; the writer and the reader expand the same list, so the two
// cannot drift apart.
// clang-format off
#define TAPCAST_STATISTIC_FIELDS(X) \
    X(SessionCount)                 \
    X(BoosterWithProfitCount)       \
    X(BoosterWithRewardProfitCount) \
    X(ClickCount)                   \
    X(EqBuyCount)                   \
    X(EqUpgradeCount)               \
    X(SkillUpgradeCount)            \
    X(ImprovementCount)             \
    X(VisualBuyCount)               \
    X(VisualUpgradeCount)           \
    X(RateGameStartCount)           \
    X(RateGameWinCount)             \
    X(QuestCompleteCount)           \
    X(ChallengeCompleteCount)       \
    X(ChallengeCancelledCount)      \
    X(NewVisualCount)               \
    X(VisualChangesCount)           \
    X(CurrencyExchangeCount)        \
    X(MaxLevel)                     \
    X(SlotMachineFreeSpinCount)     \
    X(SlotMachineOpenSpinCount)     \
    X(LocationChangedCount)
// clang-format on

#define TAPCAST_INFO_FIELDS(X) \
    X(Sex)                     \
    X(Skin)                    \
    X(Nick)                    \
    X(IsMigrated)              \
    X(IsLanguageInited)        \
    X(StartVersion)            \
    X(isNewUser19)

// ProgressData members before and after its nested lists, in the saved order.
#define TAPCAST_PROGRESS_HEAD_FIELDS(X) \
    X(IsFirstSession)                   \
    X(IsBannerUsed)                     \
    X(IsSelectCharacterActive)          \
    X(CurrentLevel)                     \
    X(CurrentLevelProgress)             \
    X(RankIndex)                        \
    X(LocationIndex)

// The type of each member picks the overload of Field or Value, so numbers, flags and the integer
// lists HairColorList and UsedLocationIndexes can share one list.
#define TAPCAST_PROGRESS_TAIL_FIELDS(X) \
    X(HairColorList)                    \
    X(CurrentHairColor)                 \
    X(ViewersCount)                     \
    X(SubscribersCount)                 \
    X(SponsorsCount)                    \
    X(Friendliness)                     \
    X(Charisma)                         \
    X(Aggression)                       \
    X(StreamBonusTimeCoef)              \
    X(CurrentStreamTime)                \
    X(ActiveStreamCount)                \
    X(TapCount)                         \
    X(ActiveGameId)                     \
    X(StreamsIncomePercTotal)           \
    X(IsFinished)                       \
    X(PositivePerfomanceCount)          \
    X(IsRateUsDeactivated)              \
    X(UsedLocationIndexes)              \
    X(IsFirstInterstitialShown)         \
    X(IsRateGameWasAvailable)           \
    X(IsSlotMachineUsed)                \
    X(IsAnyNewVisualOpened)             \
    X(SavedVipPlayDay)                  \
    X(BlockFreeSpinTimeSec)             \
    X(SlotMachineAdsDailyCapCount)

// Members after the quest list.
#define TAPCAST_PROGRESS_SLOT_FIELDS(X) \
    X(SlotMachinePendingRewards)        \
    X(IsSlotMachinePendingPremium)      \
    X(PendingLevelReward)               \
    X(IsPendingRankReward)

// The macro X turns each identifier into the saved name. Renaming one of these members also
// renames it in the format, and older texts then leave the renamed member at its default.
#define TAPCAST_QUEST_FIELDS(X) \
    X(id)                       \
    X(generalType)              \
    X(taskType)                 \
    X(name)                     \
    X(info)                     \
    X(progressValue)            \
    X(targetValue)              \
    X(rewardValue)

// MusicVolume and SoundVolume go through the float overloads and Language through the enumeration
// ones, so a member added here needs a type that both Writer and Reader handle.
#define TAPCAST_SETTINGS_FIELDS(X) \
    X(NoAds)                       \
    X(NoAds2)                      \
    X(IsInterstitialBlocked)       \
    X(IsFreeReward)                \
    X(HadPurchases)                \
    X(isSubscriptionActive)        \
    X(MusicVolume)                 \
    X(SoundVolume)                 \
    X(Vibration)                   \
    X(Language)

// Writes just the object. The caller must have written its name first, as ToJsonTextInto does for
// each section.
void Write(Writer& w, const InfoData& d) {
    w.Begin();
// X(Nick) expands to w.Field("Nick", d.Nick). The stringized name is a literal, which lets Name
// take its length from the array type.
#define X(name) w.Field(#name, d.name);
    TAPCAST_INFO_FIELDS(X)
#undef X
    w.End();
}

void Write(Writer& w, const StatisticData& d) {
    w.Begin();
#define X(name) w.Field(#name, d.name);
    TAPCAST_STATISTIC_FIELDS(X)
#undef X
    w.End();
}

// Order here decides the saved order: head members, the four nested objects, tail members, quests,
// then the slot machine and pending reward members. The nested objects are written by hand, so
// their names must match those in the ReadRecord overloads below.
void Write(Writer& w, const ProgressData& d) {
    w.Begin();
#define X(name) w.Field(#name, d.name);
    TAPCAST_PROGRESS_HEAD_FIELDS(X)
#undef X
    w.Name("Equipments");
    // The list sits in an object of its own, as in the struct:
    // {"EqipmentList":[{"type":0,"level":1}]}. Begin also sets first_ again, which Name had
    // cleared.
    w.Begin();
    WriteList(w, "EqipmentList", d.Equipments.EqipmentList, [&](const Eqipment& e) {
        w.Field("type", e.type);
        w.Field("level", e.level);
    });
    w.End();
    w.Name("Visuals");
    w.Begin();
    // The nested item list is written in the middle of a visual's members, and activeItemId after
    // it still gets its comma because EndList clears first_.
    WriteList(w, "VisualList", d.Visuals.VisualList, [&](const Visual& v) {
        w.Field("type", v.type);
        WriteList(w, "availableItemList", v.availableItemList, [&](const VisualItem& i) {
            w.Field("id", i.id);
            w.Field("isViewed", i.isViewed);
        });
        w.Field("activeItemId", v.activeItemId);
        w.Field("level", v.level);
    });
    w.End();
    w.Name("Improvements");
    w.Begin();
    WriteList(w, "ImprovementList", d.Improvements.ImprovementList,
              [&](const Improvement& i) { w.Field("type", i.type); });
    w.End();
    w.Name("PrestigeProgressData");
    w.Begin();
    w.Field("PrestigeIndex", d.PrestigeProgressData.PrestigeIndex);
    w.Field("PrestigeActivatedList", d.PrestigeProgressData.PrestigeActivatedList);
    w.End();
#define X(name) w.Field(#name, d.name);
    TAPCAST_PROGRESS_TAIL_FIELDS(X)
#undef X
    WriteList(w, "QuestList", d.QuestList, [&](const BaseQuestData& q) {
// X is defined again because the members now come from the quest q and not from d.
#define X(name) w.Field(#name, q.name);
        TAPCAST_QUEST_FIELDS(X)
#undef X
    });
#define X(name) w.Field(#name, d.name);
    TAPCAST_PROGRESS_SLOT_FIELDS(X)
#undef X
    w.End();
}

void Write(Writer& w, const ResourcesData& d) {
    w.Begin();
    // Each element carries its concrete record type, so a derived resource would read back as itself.
    WriteList(w, "playerResources", d.playerResources, [&](const BasePlayerResource& r) {
        // The explicit string_view is needed: a plain const char* converts to bool in preference
        // to string_view, and the member would be written as true.
        w.Field("$type", std::string_view(kResourceTypeName));
        w.Field("resourceType", r.resourceType);
        w.Field("count", r.count);
    });
    w.End();
}

// SaveTime is not written. The struct's comparison ignores it as well, so losing it does not make
// a reread record differ.
void Write(Writer& w, const TimersData& d) {
    w.Begin();
    WriteList(w, "Timers", d.Timers, [&](const TimerObject& t) {
        w.Field("TypeTimer", t.TypeTimer);
        w.Field("TimeStart", t.TimeStart);
        w.Field("TimeEnd", t.TimeEnd);
        w.Field("TimerProperties", t.TimerProperties);
    });
    w.Field("NewSaveTime", d.NewSaveTime);
    w.End();
}

void Write(Writer& w, const PlayerSettingsData& d) {
    w.Begin();
#define X(name) w.Field(#name, d.name);
    TAPCAST_SETTINGS_FIELDS(X)
#undef X
    w.End();
}

// The grants and the spins still owed go out in the same text, so one stored record holds both or
// neither.
void Write(Writer& w, const StoreData& d) {
    w.Begin();
    WriteList(w, "Grants", d.Grants, [&](const StoreGrant& g) {
        w.Field("PurchaseId", g.PurchaseId);
        w.Field("ProductKey", g.ProductKey);
    });
    w.Field("PendingPremiumSpins", d.PendingPremiumSpins);
    w.End();
}

// ---- reading ----

// Where a value sits in the record, kept as a chain on the stack and spelled out only for an error, so
// reading a large record builds no strings.
struct Path {
    // Points to the caller's Path on the stack, so a Path is valid only while the reads above it
    // are still running. The root has none.
    const Path* parent = nullptr;
    const char* name = nullptr;  // a member, or null for a list element
    std::size_t index = 0;

    std::string Text() const {
        // Built from the root down, a member with a dot and a list element with brackets, for
        // example ProgressData.Equipments.EqipmentList[2].level.
        std::string prefix = parent ? parent->Text() : std::string();
        if (!name) return prefix + "[" + std::to_string(index) + "]";
        return prefix.empty() ? std::string(name) : prefix + "." + name;
    }
};

// While a record is read forgivingly, what could not be read is noted here (a member that then keeps its
// default, a list element that is left out) instead of refusing the whole record.
thread_local std::vector<std::string>* t_unreadable = nullptr;

// Reads members of one object; a member that is absent or null keeps the field's default.
class Reader {
  public:
    // Keeps a reference to the object and the path pointer, so both must outlive the reader. The
    // type is checked first because Read looks members up by name.
    Reader(const Json& object, const Path* path) : j_(object), path_(path) {
        if (!j_.is_object()) Fail(path_, "expected an object");
    }

    template <class T>
    void Read(const char* name, T& field) const {
        // Unknown members in the text are ignored, since the lookup starts from the names the code
        // asks for.
        auto it = j_.find(name);
        if (it == j_.end() || it->is_null()) return;
        const Path member{path_, name, 0};
        // In strict reading the value goes straight into the field. A failure may leave it half
        // read, but the exception abandons the whole record.
        if (!t_unreadable) {
            Value(*it, &member, field);
            return;
        }
        // In forgiving reading a copy is filled and moved back on success, so a value that fails
        // partway leaves the field as it was. The copy starts from the field, so members missing
        // inside a nested record keep the defaults already there.
        T value = field;
        if (Forgiven([&] { Value(*it, &member, value); })) field = std::move(value);
    }

    // Lets a ReadRecord overload build the path of a member it rejects itself.
    const Path* Where() const { return path_; }

    // Runs the read; true when it worked. A failure is noted and forgiven while reading forgivingly, and
    // goes on to the caller otherwise.
    template <class F>
    static bool Forgiven(F read) {
        try {
            read();
            return true;
        } catch (const std::runtime_error& e) {
            // Without a list to note it in, the same exception travels on to FromJsonText. With
            // one, the innermost read that failed absorbs it: a bad level costs that level, not
            // the equipment entry around it.
            if (!t_unreadable) throw;
            t_unreadable->push_back(e.what());
            return false;
        }
    }

    // Throws runtime_error, the type Forgiven catches; another type outside that family would end
    // a forgiving read. Messages look like "InfoData.Nick: expected a string", with "record"
    // standing in for the root.
    [[noreturn]] static void Fail(const Path* path, const std::string& what) {
        const std::string where = path ? path->Text() : std::string();
        throw std::runtime_error((where.empty() ? std::string("record") : where) + ": " + what);
    }

    // Only JSON's true and false are accepted; 0 and 1 are refused.
    static void Value(const Json& v, const Path* path, bool& out) {
        if (!v.is_boolean()) Fail(path, "expected true or false");
        out = v.get<bool>();
    }

    static void Value(const Json& v, const Path* path, std::string& out) {
        if (!v.is_string()) Fail(path, "expected a string");
        out = v.get<std::string>();
    }

    static void Value(const Json& v, const Path* path, int& out) {
        // The parser stores non-negative integers as unsigned and negative ones as signed, and
        // is_number_integer is true for both. This branch therefore takes the signed ones and the
        // next the rest.
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            const auto x = v.get<int64_t>();
            if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
                Fail(path, "integer out of range");
            out = static_cast<int>(x);
            return;
        }
        if (v.is_number_unsigned()) {
            const auto x = v.get<uint64_t>();
            // Compared as unsigned 64-bit before narrowing, so 2147483648 is refused instead of
            // wrapping to a negative int.
            if (x > static_cast<uint64_t>(std::numeric_limits<int>::max()))
                Fail(path, "integer out of range");
            out = static_cast<int>(x);
            return;
        }
        // A number with a fraction or exponent still counts when it is whole: 3.0 gives 3 and 1e3
        // gives 1000, while 3.5 is refused. The range is checked before the cast, which is
        // undefined for values outside it.
        if (v.is_number_float()) {
            const double x = v.get<double>();
            if (!std::isfinite(x) || x != std::trunc(x) || x < std::numeric_limits<int>::min() ||
                x > std::numeric_limits<int>::max())
                Fail(path, "expected a whole number in range");
            out = static_cast<int>(x);
            return;
        }
        Fail(path, "expected an integer");
    }

    // Follows the same three cases as the int overload. A signed value already fits, so only the
    // unsigned and floating-point cases need a bound.
    static void Value(const Json& v, const Path* path, int64_t& out) {
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            out = v.get<int64_t>();
            return;
        }
        if (v.is_number_unsigned()) {
            const auto x = v.get<uint64_t>();
            if (x > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                Fail(path, "integer out of range");
            out = static_cast<int64_t>(x);
            return;
        }
        if (v.is_number_float()) {
            const double x = v.get<double>();
            // 2^63 itself does not fit, so the bound is exclusive.
            if (!std::isfinite(x) || x != std::trunc(x) || x < -9.2233720368547758e18 ||
                x >= 9.2233720368547758e18)
                Fail(path, "expected a whole number in range");
            out = static_cast<int64_t>(x);
            return;
        }
        Fail(path, "expected an integer");
    }

    // Integers are accepted, because a whole double such as 100.0 is written as 100.
    static void Value(const Json& v, const Path* path, double& out) {
        if (!v.is_number()) Fail(path, "expected a number");
        const double x = v.get<double>();
        if (!std::isfinite(x)) Fail(path, "number out of range");
        out = x;
    }

    static void Value(const Json& v, const Path* path, float& out) {
        double x = 0;
        Value(v, path, x);
        // A number can be finite as a double and still too large for a float, such as 1e39, and
        // converting it would be undefined.
        if (std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max()))
            Fail(path, "number out of range");
        out = static_cast<float>(x);
    }

    // Reads through the int overload, so the same forms and range apply; 2 and 2.0 both give
    // SkinType::tone_3.
    template <class E>
    requires std::is_enum_v<E>
    static void Value(const Json& v, const Path* path, E& out) {
        int x = 0;
        Value(v, path, x);
        out = static_cast<E>(x);
    }

    template <class T>
    static void Value(const Json& v, const Path* path, std::vector<T>& out) {
        if (!v.is_array()) Fail(path, "expected a list");
        // Elements are gathered in a new list that replaces the old one, so stored entries are not
        // added to defaults. A stored playerResources with two entries gives two, not five, and an
        // empty stored list gives none.
        std::vector<T> list;
        list.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            T element{};
            const Path at{path, nullptr, i};
            // In forgiving reading a failed element is left out and the later ones close up, so
            // positions can differ from the text. In strict reading the failure leaves this loop
            // as an exception.
            if (Forgiven([&] { Value(v[i], &at, element); })) list.push_back(std::move(element));
        }
        out = std::move(list);
    }

    // Records: each reads its own members.
    template <class T>
    requires std::is_class_v<T>
    static void Value(const Json& v, const Path* path, T& out) { ReadRecord(Reader(v, path), out); }

  private:
    const Json& j_;
    const Path* path_;
};

// The overloads from here on stand below Reader, whose templates call them. They are found through
// Reader's own namespace when the templates are instantiated, so they must stay in it.
void ReadRecord(const Reader& r, Eqipment& e) {
    r.Read("type", e.type);
    r.Read("level", e.level);
}

void ReadRecord(const Reader& r, Improvement& i) {
    r.Read("type", i.type);
}

void ReadRecord(const Reader& r, VisualItem& i) {
    r.Read("id", i.id);
    r.Read("isViewed", i.isViewed);
}

// The item list goes through the vector overload, which calls the VisualItem reader for each
// entry.
void ReadRecord(const Reader& r, Visual& v) {
    r.Read("type", v.type);
    r.Read("availableItemList", v.availableItemList);
    r.Read("activeItemId", v.activeItemId);
    r.Read("level", v.level);
}

void ReadRecord(const Reader& r, TimerObject& t) {
    r.Read("TypeTimer", t.TypeTimer);
    r.Read("TimeStart", t.TimeStart);
    r.Read("TimeEnd", t.TimeEnd);
    r.Read("TimerProperties", t.TimerProperties);
}

void ReadRecord(const Reader& r, InfoData& d) {
#define X(name) r.Read(#name, d.name);
    TAPCAST_INFO_FIELDS(X)
#undef X
}

void ReadRecord(const Reader& r, StatisticData& d) {
#define X(name) r.Read(#name, d.name);
    TAPCAST_STATISTIC_FIELDS(X)
#undef X
}

// This record and the next two wrap one list each, matching the extra object the writer puts
// around it.
void ReadRecord(const Reader& r, EquipmentProgressData& d) {
    r.Read("EqipmentList", d.EqipmentList);
}
void ReadRecord(const Reader& r, VisualProgressData& d) {
    r.Read("VisualList", d.VisualList);
}
void ReadRecord(const Reader& r, ImprovementsProgressData& d) {
    r.Read("ImprovementList", d.ImprovementList);
}

// An absent PrestigeIndex stays 1, the struct's default, rather than becoming 0.
void ReadRecord(const Reader& r, PrestigeProgressData& d) {
    r.Read("PrestigeIndex", d.PrestigeIndex);
    r.Read("PrestigeActivatedList", d.PrestigeActivatedList);
}

void ReadRecord(const Reader& r, BaseQuestData& q) {
#define X(name) r.Read(#name, q.name);
    TAPCAST_QUEST_FIELDS(X)
#undef X
}

// Uses the same three lists as the writer. The nested members added between them are records or
// lists of records, so Read reaches their own ReadRecord overloads and needs no code here.
void ReadRecord(const Reader& r, ProgressData& d) {
#define X(name) r.Read(#name, d.name);
    TAPCAST_PROGRESS_HEAD_FIELDS(X)
    X(Equipments)
    X(Visuals)
    X(Improvements)
    X(PrestigeProgressData)
    TAPCAST_PROGRESS_TAIL_FIELDS(X)
    X(QuestList)
    TAPCAST_PROGRESS_SLOT_FIELDS(X)
#undef X
}

void ReadRecord(const Reader& r, BasePlayerResource& res) {
    // Starts as the accepted name, so an element whose "$type" is absent or null passes the check
    // below.
    std::string type = kResourceTypeName;
    r.Read("$type", type);
    if (type != kResourceTypeName) {
        const Path member{r.Where(), "$type", 0};
        // Thrown outside any Read of this element, so it rejects the element as a whole: forgiving
        // reading drops this resource, strict reading refuses the record.
        Reader::Fail(&member, "unknown resource record type");
    }
    r.Read("resourceType", res.resourceType);
    r.Read("count", res.count);
}

// Without a stored list the three balances of a new record remain, each at 0.
void ReadRecord(const Reader& r, ResourcesData& d) {
    r.Read("playerResources", d.playerResources);
}

void ReadRecord(const Reader& r, TimersData& d) {
    r.Read("Timers", d.Timers);
    r.Read("NewSaveTime", d.NewSaveTime);
}

void ReadRecord(const Reader& r, PlayerSettingsData& d) {
#define X(name) r.Read(#name, d.name);
    TAPCAST_SETTINGS_FIELDS(X)
#undef X
}

void ReadRecord(const Reader& r, StoreGrant& g) {
    r.Read("PurchaseId", g.PurchaseId);
    r.Read("ProductKey", g.ProductKey);
}

// A text without either member gives an empty ledger and no spins owed.
void ReadRecord(const Reader& r, StoreData& d) {
    r.Read("Grants", d.Grants);
    r.Read("PendingPremiumSpins", d.PendingPremiumSpins);
    // A hand-edited or damaged count must not turn spins backwards.
    if (d.PendingPremiumSpins < 0) d.PendingPremiumSpins = 0;
}

// The names must equal those in ToJsonTextInto, as no shared list ties them together. A text
// lacking a whole section, such as StoreData, still reads, with that section at its defaults.
void ReadRecord(const Reader& r, SaveData& d) {
    r.Read("LastSaveSynchronizedTime", d.LastSaveSynchronizedTime);
    r.Read("LastSaveStartSession", d.LastSaveStartSession);
    r.Read("InfoData", d.InfoData);
    r.Read("StatisticData", d.StatisticData);
    r.Read("ProgressData", d.ProgressData);
    r.Read("ResourcesData", d.ResourcesData);
    r.Read("TimersData", d.TimersData);
    r.Read("PlayerSettingsData", d.PlayerSettingsData);
    r.Read("StoreData", d.StoreData);
}

// Nesting depth outside strings, so a hostile text is refused before the parser recurses into it.
bool DepthWithin(std::string_view text, int limit) {
    // With a limit of 2, {"a":[1]} passes at depth 2 and {"a":[[1]]} is refused at the third
    // opening bracket. Brackets inside strings do not count.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            // Surplus closing brackets can take the count below zero; such text passes here and is
            // refused by the parser.
            --depth;
        }
    }
    return true;
}

}  // namespace

// Starts from an empty string each time. A caller that saves repeatedly can pass the same string
// to ToJsonTextInto and reuse its storage.
std::string ToJsonText(const SaveData& d) {
    std::string out;
    ToJsonTextInto(d, out);
    return out;
}

// Replaces what the string held instead of appending to it. Each section is a Name followed by its
// Write, and the pair must stay together or the text is no longer JSON.
void ToJsonTextInto(const SaveData& d, std::string& out) {
    Writer w(out);
    w.Begin();
    w.Field("LastSaveSynchronizedTime", d.LastSaveSynchronizedTime);
    w.Field("LastSaveStartSession", d.LastSaveStartSession);
    w.Name("InfoData");
    Write(w, d.InfoData);
    w.Name("StatisticData");
    Write(w, d.StatisticData);
    w.Name("ProgressData");
    Write(w, d.ProgressData);
    w.Name("ResourcesData");
    Write(w, d.ResourcesData);
    w.Name("TimersData");
    Write(w, d.TimersData);
    w.Name("PlayerSettingsData");
    Write(w, d.PlayerSettingsData);
    w.Name("StoreData");
    Write(w, d.StoreData);
    w.End();
    // Must come last: before it the string still has its full working size, at least 16384
    // characters, with leftovers after the closing brace.
    w.Finish();
}

// The strict form: with no list to note failures in, the first unreadable value refuses the
// record.
bool FromJsonText(std::string_view text, SaveData& record, std::string* error) {
    return FromJsonText(text, record, error, nullptr);
}

// On false the caller's record is unchanged. Passing a list makes the read forgiving; notes are
// appended to it without clearing it first, and a true result can still come with notes. The error
// text is set on failure and left alone on success.
bool FromJsonText(std::string_view text, SaveData& record, std::string* error,
                  std::vector<std::string>* unreadable) {
    // Every failure passes through here so that the thread-local pointer is cleared; otherwise a
    // later strict read on this thread would note its failures in a list that may be gone.
    auto fail = [&](const std::string& what) {
        t_unreadable = nullptr;
        if (error) *error = what;
        return false;
    };
    if (!DepthWithin(text, MaxRecordDepth)) return fail("saved record nested deeper than allowed");
    try {
        const Json j = Json::parse(text);
        SaveData read;
        const Reader root(j, nullptr);
        // Set after the root reader is built, so a text whose root is not an object, such as [],
        // is refused even in forgiving reading.
        t_unreadable = unreadable;
        ReadRecord(root, read);
        t_unreadable = nullptr;
        // Length limits are applied to these two texts after reading, because the string reader
        // itself accepts any length.
        SaveLimits::CapText(read.InfoData.Nick, SaveLimits::MaxNickLength);
        SaveLimits::CapText(read.InfoData.StartVersion, SaveLimits::MaxShortText);
        // The caller's record is replaced in this one step, after everything that can refuse the
        // text.
        record = std::move(read);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text it read; the deciphered save stays out of the log.
        return fail("malformed text at byte " + std::to_string(e.byte) + " (parse error " +
                    std::to_string(e.id) + ")");
    } catch (const nlohmann::json::exception& e) {
        // Reached by parser errors of other kinds, such as a number too large for a double like
        // 1e999. Only the error's number is reported here too.
        return fail("malformed text (error " + std::to_string(e.id) + ")");
    } catch (const std::exception& e) {
        // Takes the messages built by Reader::Fail, which give the path and what was expected but
        // not the value found.
        return fail(e.what());
    }
}

}  // namespace PlayerSaveData::SaveData
