/*
 * Runs sound sources as clocks, with or without a sound device. Play opens a log record, takes a
 * fresh voice number and joins the playing list; a system run each frame then calls AdvanceAll,
 * which moves the sources on and pushes their state to the backend if there is one. Finish is the
 * single way out of playing: it closes the record, leaves the list and stops the voice. The lists,
 * the log and the backend are shared statics without locks, so everything here belongs on one
 * thread.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "engine/AudioBackend.h"
#include "engine/AudioListener.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// A long headless run plays many sounds; the log keeps the latest.
constexpr std::size_t kLogCapacity = 4096;

struct LogState {
    std::vector<AudioPlayRecord> records;
    int64_t dropped = 0;  // records removed from the front, so indexes stay stable
};

LogState& TheLog() {
    static LogState log;
    return log;
}

// Turns an index counted from the first record ever into a place in the vector, or null once that
// record is gone. With 1024 dropped, index 1500 is element 476 and index 1000 gives null. The
// pointer is good only until the log next changes.
AudioPlayRecord* RecordAt(int64_t index) {
    LogState& log = TheLog();
    const int64_t local = index - log.dropped;
    if (index < 0 || local < 0 || local >= static_cast<int64_t>(log.records.size())) return nullptr;
    return &log.records[static_cast<std::size_t>(local)];
}

std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

// The listed sources that play (paused or not), in the order of the list: a frame walks these alone.
std::vector<AudioSource*>& Playing() {
    static std::vector<AudioSource*> playing;
    return playing;
}

uint64_t NextListing() {
    static uint64_t next = 0;
    return ++next;
}

std::unique_ptr<AudioBackend>& Backend() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

// Counts from 1, which leaves 0 free to mean that a source has no voice.
uint64_t NextVoice() {
    static uint64_t next = 0;
    return ++next;
}

// Every source constructor calls this, but the system must be added just once, or each frame would
// advance the sounds several times.
void InstallSystem() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddSystem(FramePhase::Render, [] { AudioSource::AdvanceAll(Time::unscaledDeltaTime()); });
}

}  // namespace

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    Backend() = std::move(backend);
}
AudioBackend* Audio::backend() {
    return Backend().get();
}

AudioSource::AudioSource() {
    InstallSystem();
}

AudioSource::~AudioSource() {
    // Finish takes the source off the playing list and stops its voice; without it the next frame
    // would walk a dead pointer.
    if (playing_) Finish();
    std::erase(Sources(), this);
}

bool AudioSource::SetClip(const std::string& name) {
    clip = AudioClips::Find(name);
    if (!clip)
        Debug::LogWarning("AudioSource on '" + this->name() + "': no clip '" + name + "' in the sound lists");
    return clip != nullptr;
}

void AudioSource::Play() {
    if (!clip) {
        Debug::LogWarning("AudioSource on '" + name() + "': Play without a clip");
        return;
    }
    // A restart closes the old play first, so its record is marked stopped, its voice is released
    // and the source is not in the playing list twice.
    if (playing_) Finish();
    playing_ = true;
    paused_ = false;
    time_ = 0.0;
    // This must come before the search below, which sorts by listedAt_; a source not yet listed
    // gets its number here.
    List();
    std::vector<AudioSource*>& playing = Playing();
    // Inserts by listing number, not by start time: with 2 and 7 playing, source 5 goes between
    // them.
    playing.insert(std::lower_bound(playing.begin(), playing.end(), listedAt_,
                                    [](const AudioSource* s, uint64_t at) { return s->listedAt_ < at; }),
                   this);

    LogState& log = TheLog();
    AudioPlayRecord record;
    record.clip = clip->name;
    record.object = gameObject() ? gameObject()->name() : std::string();
    record.volume = volume;
    record.pitch = pitch;
    record.loop = loop;
    record.spatial = spatialBlend > 0.0f;
    record.startedAt = Time::unscaledTime();
    if (log.records.size() >= kLogCapacity) {
        // The oldest quarter goes at once, so a full log does not move every record on each play.
        const auto drop = static_cast<std::ptrdiff_t>(kLogCapacity / 4);
        // At 4096 records the oldest 1024 go and dropped grows by the same amount, so the indexes
        // held by playing sources still find their records. In a first overflow the new record
        // lands at element 3072 with index 4096.
        log.records.erase(log.records.begin(), log.records.begin() + drop);
        log.dropped += drop;
    }
    log.records.push_back(std::move(record));
    record_ = log.dropped + static_cast<int64_t>(log.records.size()) - 1;

    // The voice is set before the push, since PushToBackend ignores voice 0. A new number for each
    // play keeps a restart apart from the sound it replaced.
    voice_ = NextVoice();
    PushToBackend(true);
}

// Leaves time_ alone; callers that need the clip rewound reset it themselves. The record may
// already have been dropped or cleared, hence the null check.
void AudioSource::Finish() {
    if (AudioPlayRecord* r = RecordAt(record_)) r->stopped = true;
    record_ = -1;
    playing_ = false;
    paused_ = false;
    std::erase(Playing(), this);
    if (AudioBackend* b = Audio::backend(); b && voice_ != 0) b->Stop(voice_);
    voice_ = 0;
}

void AudioSource::Stop() {
    if (playing_) Finish();
    time_ = 0.0;
}

// A paused source stays in the playing list and keeps its voice, so UnPause carries on from the
// same time.
void AudioSource::Pause() {
    if (playing_) paused_ = true;
    PushToBackend(false);
}

void AudioSource::UnPause() {
    paused_ = false;
    PushToBackend(false);
}

void AudioSource::SetTime(float seconds) {
    const double length = clip ? clip->length : 0.0;
    // Without a clip the length is 0, so the time becomes 0 whatever was asked.
    time_ = std::clamp(static_cast<double>(seconds), 0.0, length);
    PushToBackend(false);
}

float AudioSource::EffectiveVolume() const {
    if (mute) return 0.0f;
    float v = std::clamp(volume, 0.0f, 1.0f) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend > 0.0f && transform()) {
        const AudioListener* listener = AudioListener::main();
        if (listener && listener->transform()) {
            // Linear fall-off between the near and far distance.
            const float d = Vector3::Distance(transform()->position(), listener->transform()->position());
            const float nearD = std::max(0.0f, minDistance);
            const float farD = std::max(nearD, maxDistance);
            // With near 10 and far 50, a distance of 20 gives 1 - 10/40 = 0.75. When near equals
            // far, one of the first two cases always applies, so the division never sees zero.
            const float att = d <= nearD ? 1.0f : (d >= farD ? 0.0f : 1.0f - (d - nearD) / (farD - nearD));
            // The blend mixes the flat and the distance-scaled volume: at blend 0.5 an attenuation
            // of 0.75 gives 0.875.
            v *= (1.0f - blend) + blend * att;
        }
    }
    return v;
}

void AudioSource::PushToBackend(bool start) {
    AudioBackend* b = Audio::backend();
    if (!b || voice_ == 0 || !clip) return;
    AudioVoice params;
    // The backend has no pause call, so a pause is sent as zero volume and zero pitch while the
    // voice stays open.
    params.volume = paused_ ? 0.0f : EffectiveVolume();
    params.pitch = paused_ ? 0.0f : pitch;
    params.loop = loop;
    params.spatial = spatialBlend > 0.0f;
    params.position = transform() ? transform()->position() : Vector3{};
    params.time = static_cast<float>(time_);
    if (start)
        b->Play(voice_, *clip, params);
    else
        b->Update(voice_, params);
}

void AudioSource::Advance(float dt) {
    if (!playing_ || paused_ || !clip) return;
    const double step = std::max(0.0f, dt);
    const double rate = std::max(0.0f, pitch);
    const double length = clip->length;
    // Counts real seconds whatever the pitch, so a source held at pitch 0 still adds to its
    // record.
    if (AudioPlayRecord* r = RecordAt(record_)) r->playedSeconds += step;
    time_ += step * rate;
    if (time_ >= length) {
        if (loop && length > 0.0) {
            // Keeps the overshoot so a loop does not drift: 2.2 in a 2 second clip continues at
            // 0.2, and a long step may wrap several times.
            time_ = std::fmod(time_, length);
        } else {
            // Played to its end: the log holds the real seconds it lasted (length / pitch).
            if (AudioPlayRecord* r = RecordAt(record_); r && rate > 0.0) {
                // Takes back the part of the step after the end. For a 3 second clip at pitch 2, a
                // step of 0.2 from 2.8 reaches 3.2; the extra 0.2 is 0.1 real seconds, so the
                // record ends at 1.5.
                r->playedSeconds -= (time_ - length) / rate;
            }
            time_ = 0.0;
            Finish();
            return;
        }
    }
    PushToBackend(false);
}

void AudioSource::AdvanceAll(float unscaledDeltaTime) {
    // Done before the pause check, so the backend's listener keeps following the object while all
    // sound is paused.
    if (AudioBackend* b = Audio::backend()) {
        if (const AudioListener* l = AudioListener::main(); l && l->transform())
            b->SetListener(l->transform()->position(), l->transform()->rotation());
    }
    std::vector<AudioSource*>& playing = Playing();
    if (AudioListener::pause || playing.empty()) return;
    // Only what plays moves on. A step calls nothing back and touches no other source: the one that plays to
    // its end leaves the list itself, and the walk goes on from the one after it.
    for (std::size_t i = 0; i < playing.size();) {
        AudioSource* s = playing[i];
        if (s->playing_ && !s->paused_ && s->lifeToken()->alive) s->Advance(unscaledDeltaTime);
        if (i < playing.size() && playing[i] == s) ++i;
    }
}

const std::vector<AudioPlayRecord>& AudioSource::Log() {
    return TheLog().records;
}

void AudioSource::ClearLog() {
    LogState& log = TheLog();
    // Counting the cleared records as dropped makes indexes still held by playing sources resolve
    // to null instead of to a later play's record.
    log.dropped += static_cast<int64_t>(log.records.size());
    log.records.clear();
}

void AudioSource::Awake() {
    // A clip assigned in code before waking wins over clipName.
    if (!clip && !clipName.empty()) SetClip(clipName);
}

void AudioSource::List() {
    // A source already listed keeps its number, and so its place among the playing ones.
    if (std::find(Sources().begin(), Sources().end(), this) != Sources().end()) return;
    Sources().push_back(this);
    listedAt_ = NextListing();
}

void AudioSource::OnEnable() {
    List();
    // Applies on every enable, not only the first; testing the clip here avoids Play's warning for
    // a source that has none.
    if (playOnAwake && clip && !playing_) Play();
}

void AudioSource::OnDisable() {
    // Disabling rewinds as well as stops. The source gets a new listing number when it is next
    // listed, which puts it last in the order.
    Stop();
    std::erase(Sources(), this);
}

}  // namespace engine
