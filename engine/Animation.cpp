/*
 * Plays named clips on components: once a frame it moves the clock of each playing clip, fires the
 * events passed and flips the sprite of an Image. Clip data comes from a shared library read on
 * first use; Awake copies the named clips into the component's runs, and Play starts one. Enabled
 * components sit in the Live list, which AdvanceAll walks after Update. Event handlers run inside
 * that walk and may change clips or components.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "engine/AnimatorController.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<const AnimationClip>>& Library() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> library;
    return library;
}

void LoadLibrary() {
    static bool loaded = false;
    if (loaded) return;
    // Set before the read, so a missing or broken list is tried once and not again at each lookup.
    loaded = true;
    const auto text = Resources::LoadText("animators/Clips");
    if (!text) return;
    std::string error;
    const auto clips = AnimatorController::ParseClips(*text, "animators/Clips", error);
    if (!clips) {
        Debug::LogError("Animation clips broken: " + error);
        return;
    }
    for (const AnimationClip& clip : *clips)
        Library().try_emplace(clip.name, std::make_shared<const AnimationClip>(clip));
}

std::vector<Animation*>& Live() {
    static std::vector<Animation*> live;
    return live;
}

void InstallSystem() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddSystem(FramePhase::AfterUpdate, [] { Animation::AdvanceAll(Time::deltaTime()); });
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClips::Find(const std::string& name) {
    LoadLibrary();
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

void AnimationClips::Add(AnimationClip clip) {
    LoadLibrary();
    const std::string name = clip.name;
    Library()[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

Animation::Animation() {
    InstallSystem();
}

Animation::~Animation() {
    std::erase(Live(), this);
}

void Animation::AddClip(AnimationClip clip) {
    // Events fire in list order, so they must be in time order; the stable sort keeps events at
    // the same time as they were given.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // Replacing touches the clip alone: a run in progress keeps its clock and the loop choice made
    // when it was started.
    if (ClipRun* existing = FindRun(clip.name)) {
        existing->clip = std::move(clip);
        return;
    }
    ClipRun run;
    run.clip = std::move(clip);
    clips_.push_back(std::move(run));
}

Animation::ClipRun* Animation::FindRun(std::string_view clipName) {
    for (ClipRun& r : clips_)
        if (r.clip.name == clipName) return &r;
    return nullptr;
}

const Animation::ClipRun* Animation::FindRun(std::string_view clipName) const {
    for (const ClipRun& r : clips_)
        if (r.clip.name == clipName) return &r;
    return nullptr;
}

bool Animation::Play(std::string_view clipName) {
    ClipRun* run = FindRun(clipName);
    if (!run) {
        Debug::LogWarning("Animation on '" + name() + "': no clip '" + std::string(clipName) + "'");
        return false;
    }
    run->playing = true;
    run->justStarted = true;
    run->time = 0.0;
    run->loop = wrapMode == WrapMode::Loop || (wrapMode == WrapMode::Default && run->clip.loop);
    // No frame has index -1, so ShowFrame sets the picture even if this run last showed frame 0.
    run->shownFrame = -1;
    ShowFrame(*run);
    return true;
}

bool Animation::Play() {
    if (clips_.empty()) return false;
    return Play(clips_.front().clip.name);
}

void Animation::Stop(std::string_view clipName) {
    if (ClipRun* run = FindRun(clipName)) {
        run->playing = false;
        run->time = 0.0;
    }
}

void Animation::Stop() {
    for (ClipRun& r : clips_) {
        r.playing = false;
        r.time = 0.0;
    }
}

bool Animation::IsPlaying(std::string_view clipName) const {
    const ClipRun* run = FindRun(clipName);
    return run && run->playing;
}

bool Animation::isPlaying() const {
    return std::any_of(clips_.begin(), clips_.end(), [](const ClipRun& r) { return r.playing; });
}

float Animation::Time(std::string_view clipName) const {
    const ClipRun* run = FindRun(clipName);
    if (!run || !run->playing) return 0.0f;
    const double length = run->clip.length;
    // A looping run's clock is not wrapped as it grows, so 2.5 s into a 1 s clip reads as 0.5
    // here; the length test keeps fmod from a zero divisor.
    return static_cast<float>(run->loop && length > 0.0 ? std::fmod(run->time, length)
                                                        : std::min(run->time, length));
}

void Animation::Fire(const AnimationEvent& event) {
    bool handled = false;
    if (GameObject* go = gameObject()) {
        for (Component* c : go->GetAllComponents()) {
            if (auto* receiver = engine::detail::ComponentCast<AnimationEventReceiver>(c))
                handled |= receiver->ReceiveAnimationEvent(event);
        }
    }
    if (!handled)
        Debug::LogWarning("Animation on '" + name() + "': no receiver for clip event '" + event.functionName +
                          "'");
}

void Animation::ShowFrame(ClipRun& run) {
    if (run.clip.frames.empty()) return;
    const int index = FrameIndexAt(run.clip.frames.size(), run.time, run.clip.length, run.loop);
    if (index == run.shownFrame) return;
    run.shownFrame = index;
    if (GameObject* go = gameObject())
        if (auto* image = go->GetComponent<ui::Image>()) image->sprite = run.clip.frames[index];
}

void Animation::Advance(float dt) {
    const double step = std::max(0.0f, dt);
    // Indexed, with clips_[i] looked up anew each time, because a handler that calls AddClip can
    // make the vector move its runs.
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (!clips_[i].playing) continue;
        const double from = clips_[i].time;
        const bool includeStart = clips_[i].justStarted;
        clips_[i].justStarted = false;
        double to = from + step;
        const double length = clips_[i].clip.length;
        // A run that does not loop is held at its end: from 0.75 with a step of 0.5 in a 1 s clip,
        // `to` becomes 1.0, and an event at exactly 1.0 still fires.
        const bool ends = !clips_[i].loop && to >= length;
        if (ends) to = length;
        clips_[i].time = to;
        ShowFrame(clips_[i]);
        if (clips_[i].clip.events.empty()) {
            if (ends) {
                clips_[i].playing = false;
                clips_[i].time = 0.0;
            }
            continue;
        }
        AnimationClip clip = clips_[i].clip;  // events may add clips or stop this one
        // The event walk goes by the clip's own loop flag, which wrapMode may have overruled for
        // this run.
        AnimationClip asPlayed = clip;
        asPlayed.loop = clips_[i].loop;
        ForEachPassedEvent(asPlayed, from, to, includeStart, [this](const AnimationEvent& e) { Fire(e); });
        // Ends the run only if no handler has stopped or restarted it: both put the clock at 0,
        // which differs from `to` in a clip with a length above 0.
        if (ends && i < clips_.size() && clips_[i].clip.name == clip.name && clips_[i].time == to) {
            clips_[i].playing = false;
            clips_[i].time = 0.0;
        }
    }
}

void Animation::AdvanceAll(float deltaTime) {
    if (Live().empty()) return;
    // Handlers may change the Live list during the walk: a destroyed player comes back null from
    // its Ref, a disabled one has listed_ false, and one enabled meanwhile waits for the next
    // frame.
    std::vector<Ref<Animation>> snapshot(Live().begin(), Live().end());
    for (const Ref<Animation>& ref : snapshot) {
        Animation* a = ref.get();
        if (a && a->listed_) a->Advance(deltaTime);
    }
}

void Animation::Awake() {
    for (const std::string& clipName : clips) {
        // A clip added in code before waking wins over the library's clip of that name, and a name
        // listed twice is taken once.
        if (FindRun(clipName)) continue;
        if (auto clip = AnimationClips::Find(clipName)) {
            AddClip(*clip);
        } else {
            Debug::LogError("Animation on '" + name() + "': unknown clip '" + clipName + "'");
        }
    }
}

void Animation::OnEnable() {
    if (!listed_) {
        Live().push_back(this);
        listed_ = true;
    }
    if (playAutomatically) Play();
}

// The runs keep their clocks and playing flags, so they carry on from the same point when enabled
// again, unless playAutomatically restarts the first.
void Animation::OnDisable() {
    std::erase(Live(), this);
    listed_ = false;
}

}  // namespace engine
