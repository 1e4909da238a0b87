/*
 * Polls the stream controller once per Update and redraws from what it answers. Without a
 * controller the button and panel go off; otherwise the button state picks the label key, and only
 * the Recording state draws the timer and bar.
 */
#include "ui/widgets/StreamPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/StreamController.h"
#include "data/localization/Localizator.h"
#include "engine/Transform.h"

using Kestrova::Localization::Localizator;

std::string StreamPanel::GetStringTime(int seconds) {
    // Hours are not wrapped into days: 3725 gives "01:02:05" and 360000 gives "100:00:00".
    seconds = std::max(0, seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return buf;
}

void StreamPanel::Update() {
    StreamController* stream = StreamController::instance;
    if (button) button->SetActive(stream != nullptr);
    if (stream == nullptr) {
        if (panel) panel->SetActive(false);
        return;
    }
    const char* key = "stream";
    switch (stream->ButtonState()) {
        case StreamButtonState::Start:
            key = "stream";
            break;
        case StreamButtonState::Rewind:
            key = "speed_up";
            break;
        case StreamButtonState::Publish:
            key = "publish";
            break;
    }
    const auto language = Localizator::Language();
    // The text is looked up only when the key or language differs from the last one shown.
    // shownLanguage starts empty, so the first pass sets the label.
    if (buttonLabel && (shownKey != key || shownLanguage != language)) {
        shownKey = key;
        shownLanguage = language;
        buttonLabel->SetText(Localizator::localized(key));
    }
    const bool recording = stream->State() == StreamController::StreamState::Recording;
    if (panel) panel->SetActive(recording);
    if (!recording) return;
    if (timer) timer->SetText(GetStringTime(stream->GetTimeLeft()));
    if (progressFill) {
        // A target of zero or less counts as a full bar and avoids the division; 30 of 120 scales
        // the bar to 0.25.
        const int target = stream->GetTargetTime();
        const float share =
            target > 0 ? std::clamp(static_cast<float>(stream->GetCurrentTime()) / static_cast<float>(target),
                                    0.0f, 1.0f)
                       : 1.0f;
        progressFill->transform()->SetLocalScale(engine::Vector3{share, 1.0f, 1.0f});
    }
}

void StreamPanel::OnButtonClick() {
    if (StreamController* stream = StreamController::instance) stream->OnButtonClick();
}
