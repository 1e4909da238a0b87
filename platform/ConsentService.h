#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Desktop stand-in for the consent service: it knows whether the player's region needs its consent form
// (from the stand-in native SDK's country), loads a form and shows it as the desktop's own dialog.
// Like the phone's service it answers on a thread of its own, a little later; tests make it fail or
// never answer.
class ConsentService {
  public:
    enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
    struct FormError {
        int errorCode = 0;
        std::string message;
    };
    using ErrorCallback = std::function<void(std::optional<FormError>)>;

    class ConsentForm {
      public:
        // Shows the form; onDismissed runs (on the service's thread) once the player has answered.
        void Show(ErrorCallback onDismissed);
    };
    using LoadCallback = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

    static void RequestConsentInfoUpdate(bool tagForUnderAgeOfConsent, ErrorCallback onUpdated);
    static bool IsConsentFormAvailable();
    static ConsentStatus GetConsentStatus();
    static void LoadConsentForm(LoadCallback onLoaded);

    // ---- desktop and test controls ----
    enum class Reply { Answer, Error, Never };
    struct Behaviour {
        Reply update = Reply::Answer;
        Reply load = Reply::Answer;
        int delayMilliseconds = 20;
    };
    static void SetBehaviour(const Behaviour& behaviour);
    // The form the player sees; the desktop dialog (or a test) answers it on the main thread. The answer is
    // kept in the consent store the native SDK reads.
    static bool IsFormShowing();
    static void AnswerForm(bool allowPersonalized);
    // Called, on the thread that shows it, whenever a form is put on screen.
    static void SetFormShownHandler(std::function<void()> handler);
    // With this on, a shown form appears as a dialog with "Consent" and "Do not consent" buttons
    // ("ConsentForm", built on the showing thread, which must then be the main thread). Off by default, for
    // tests.
    static void UseDesktopDialog(bool on);
    // Blocks until every answer already on its way has been delivered, or maxSeconds pass; true when none is
    // left. A service set to never answer has none on the way. Tests call it between frames, so an answer
    // comes in the next frame however busy the machine is.
    static bool WaitForAnswers(double maxSeconds);
    // Ends the service's threads: callbacks not yet delivered are dropped. Also run at exit.
    static void Shutdown();
};

}  // namespace platform
