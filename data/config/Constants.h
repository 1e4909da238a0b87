#pragma once

#include <array>
#include <string>
#include <type_traits>

namespace Data {

// The game's fixed numbers, names and text-key prefixes, and named getters over the tunable values
// (remote configuration, read afresh at every call, and rows of the "General" balance table, copied out
// once and again whenever a table reads new rows).
class Constants {
  public:
    // ---- compile-time constants ----
    static constexpr const char* PREFS_SAVE_KEY = "Data";
    static constexpr const char* PREFS_PLAYER_SAVE_KEY = "PlayersHistoryData";
    static constexpr bool IsClickFeedbackMechanics = true;
    static constexpr bool IsExperiment114 = false;
    static constexpr const char* DefaultNickName = "Streamer";
    static constexpr double DefaultSotfAmount = 0.0;
    static constexpr int UpdateDataVersion = 7;  // UpdateDataType update_0_45
    static constexpr const char* ExperimentalVersion114 = "1.14";
    static constexpr const char* DataFileName = "Data.json";
    static constexpr const char* DataBackupFileName = "DataBackup.json";
    static constexpr const char* TimerStartSession = "TimerSessionStart";
    static constexpr const char* TimerRateUsRemindLater = "TimerRateUsRemindLater";
    static constexpr int VipRewardAmount = 30;
    static constexpr const char* ImageIndex = "imageIndex";
    static constexpr const char* IsImageReaction = "isImageReaction";
    static constexpr const char* IsRateGameMistake = "isRateGameMistake";
    static constexpr const char* RateGameMistakeState = "RateGameMistakeState";
    static constexpr const char* IsConferenceReaction = "isConferenceReaction";
    static constexpr const char* IsConference = "isConference";
    static constexpr const char* ConferenceReactionState = "ConferenceReactionState";
    static constexpr const char* IsOutTransition = "isOutTransition";
    static constexpr const char* IsInTransition = "isInTransition";
    static constexpr const char* IsVisualChanged = "isVisualChanged";
    static constexpr const char* IsBoring = "IsBoring";
    static constexpr const char* BoringStateIdle = "BoringStateIdle";
    static constexpr const char* BoringStateAction = "BoringStateAction";
    static constexpr int Time24Hour = 86400;
    static constexpr int Time2Hour = 7200;
    static constexpr int Time5Minutes = 300;
    static constexpr int Time2Minutes = 120;
    static constexpr int Time1Minute = 60;
    static constexpr int SavePeriodSec = 5;
    static constexpr int metronomeTact = 1;
    static constexpr int digitAmount = 3;
    static constexpr float blockPopupButtonsTime = 2.0f;
    static constexpr float blockPopupCloseTime = 1.0f;
    static constexpr float VisualItemsCount = 9.0f;
    static constexpr int BeginnerPackVisualId = 201;
    static constexpr int StreamMaxPrice = 6;
    static constexpr int BonusVisualId = 200;
    static constexpr int PremiumRewardMultiply = 5;
    static constexpr int equipmentStartLevel = 1;
    static constexpr int skillStartLevel = 0;
    static constexpr int newEquipmentStep = 5;
    static constexpr int newVisualStep = 5;
    static constexpr int visualStartLevel = 1;
    static constexpr int RewardInterstitialDelayTime = 5;
    static constexpr int PopupRefreshTime = 1;
    static constexpr int ClickCountMax = 25;
    static constexpr int SpinStartAmount = 1;

    // ---- fixed tables ----
    static constexpr std::array<float, 2> IsBoringIdleValues{0.0f, 2.0f};
    static constexpr std::array<float, 5> IsBoringActionValues{4.5f, 5.0f, 5.5f, 5.75f, 6.0f};
    static constexpr std::array<int, 8> ImprovementCountOnLocation{4, 6, 7, 3, 3, 3, 3, 2};
    static constexpr const char* NicknameKey = "nickname_";
    static constexpr const char* LocKeyStartLoading = "preloader_";
    static constexpr const char* LocKeyReviewInputText = "rateus_review_input_text";
    static constexpr const char* LocKeyReviewEmail = "rateus_email";
    static constexpr const char* LocKeyLinkGooglePlay = "rateus_link_googleplay";
    static constexpr const char* LocKeyLinkAppStore = "rateus_link_appstore";
    static constexpr const char* LocKeyBadMessage = "chat_bad_";
    static constexpr const char* LocKeyGoodMessage = "chat_good_";
    // Text-key prefixes of the chat phrases, by TypeChatState value.
    static constexpr std::array<const char*, 34> LocKeyChatState{
        "chat_",
        "chat_start_session_",
        "chat_equipment_mouse_",
        "chat_equipment_headphones_",
        "chat_equipment_keyboard_",
        "chat_equipment_chair_",
        "chat_equipment_microphone_",
        "chat_equipment_webcam_",
        "chat_equipment_monitor_",
        "chat_equipment_system_",
        "chat_image_clothes_",
        "chat_image_hairstyle_",
        "chat_image_beard_",
        "chat_image_glasses_",
        "chat_image_neck_",
        "chat_image_hands_",
        "chat_improvements_",
        "chat_location_garage_",
        "chat_location_rented_apartment_",
        "chat_location_home-made_",
        "chat_location_rented_studio_",
        "chat_location_own_studio_",
        "chat_location_tv_studio_",
        "chat_location_sponsor_studio_",
        "chat_new_location_",
        "chat_conference_",
        "chat_donation_",
        "chat_question_",
        "chat_subscriber_",
        "chat_sponsor_",
        "chat_stream_event_",
        "chat_image_makeup_",
        "chat_image_pants_",
        "chat_image_shoes_",
    };
    static constexpr std::array<const char*, 10> AnimatorEmotionParameter{
        "isCalm",  "isBlink", "isSmile",    "isLaugh", "isWtf",
        "isAngry", "isRage",  "isSurprise", "isTalk",  "isSleep"};
    static constexpr std::array<char, 10> AnimatorTestKeyCode{'Q', 'W', 'E', 'R', 'T',
                                                              'Y', 'U', 'I', 'O', 'P'};
    // QuestTaskType values GetMoney, GetCorrectInRateGame, GetLikeInRateGame, GetBanInRateGame,
    // GetQuestion, GetSubscriber, GetTapCount, GetDonate.
    static constexpr std::array<int, 8> QuestNameWithParameter{2, 9, 7, 8, 13, 15, 16, 14};
    static constexpr std::array<int, 3> DigitsInt{1000000000, 1000000, 1000};
    static constexpr std::array<const char*, 3> DigitsCHar{"B", "M", "K"};
    // PopupType values StorePopup, RouletteForVisual, IncreasePrestigePopup, SlotMachinePopup.
    static constexpr std::array<int, 4> MutedPopups{45, 40, 42, 56};
    static constexpr std::array<float, 4> ColorDarkRed{0.643f, 0.0f, 0.0f, 1.0f};

    // ---- enumeration sizes ----
    static constexpr int AudienceTypeLength() { return 3; }
    static constexpr int PersonTypeLength() { return 3; }
    static constexpr int LocationsTypeLength() { return 8; }
    static constexpr int VisualTypeLength() { return 8; }
    static constexpr int FloatTypeLength() { return 9; }
    static constexpr int EquipmentTypeLength() { return 8; }
    static constexpr int SkillTypeLength() { return 6; }
    static constexpr int ImprovementsTypeLength() { return 35; }
    static constexpr int LanguageTypeLength() { return 8; }
    static constexpr int QuestTaskTypeLength() { return 17; }
    static constexpr int SkinTypeLength() { return 6; }
    static constexpr int AnimatorLayerTypeLength() { return 3; }

    // ---- remote values ----
    static int OfflineBonusNotifTime();
    static int moneyBoxTimeMin();
    static int moneyBoxTimeMax();
    static int InterstitialDelayTime();
    static bool IsShowAdsInDonate();
    static bool IsShowAdsInConference();
    static bool IsShowAdsQuestion();
    static bool IsShowAdsSubscriber();
    static bool IsShowAdsNewLevel();
    static bool IsShowAdsOfflineBonus();
    static bool IsShowAdsShopClosed();
    static bool IsShowAdsWardrobeClosed();

    // ---- rows of the "General" balance table ----
    // The value of key "General" at this row (from 1); 0 with the table's warning when it is missing.
    static float GetRemoteParameters(int index);
    static float boosterAppearTimeMin() { return Row(3); }
    static float boosterAppearTimeMax() { return Row(4); }
    static float eventInProgressTime() { return Row(5); }
    static float eventWaitingTime() { return Row(6); }
    static float clickDelay() { return Row(7); }
    static float newRankViewersDevider() { return Row(8); }
    static float newRankSubscribersDeviderLeft() { return Row(9); }
    static float newRankSubscribersDeviderRight() { return Row(10); }
    static float newRankSoftDeviderLeft() { return Row(11); }
    static float newRankSoftDeviderRight() { return Row(12) + 1.0f; }
    static float questionSoftMin() { return Row(13); }
    static float questionSoftMax() { return Row(14) + 1.0f; }
    static float conferenceViewersDevider() { return Row(15); }
    static float conferenceSubscribersDeviderLeft() { return Row(16); }
    static float conferenceSubscribersDeviderRight() { return Row(17); }
    static float conferenceSoftDeviderLeft() { return Row(18); }
    static float conferenceSoftDeviderRight() { return Row(19) + 1.0f; }
    static float donateSoftMin() { return Row(20); }
    static float donateSoftMax() { return Row(21) + 1.0f; }
    static float subscriberSoftMin() { return Row(22); }
    static float subscriberSoftMax() { return Row(23) + 1.0f; }
    static float adofferSoftMin() { return Row(24); }
    static float adofferSoftMax() { return Row(25) + 1.0f; }
    static float sponsorSoftMin() { return Row(26); }
    static float sponsorSoftMax() { return Row(27) + 1.0f; }
    static float ViewersPerSecond() { return Row(28); }
    static float SubscribersPerSecond() { return Row(29); }
    static int CompanyNameCount() { return IntRow(30); }
    static int NicknameCount() { return IntRow(31); }
    static int ChatMessageCount() { return IntRow(32); }
    static int QuestionsCount() { return IntRow(33); }
    static int ConferenceNamesCount() { return IntRow(34); }
    static int BoosterWaitingTime() { return IntRow(35); }
    static int GreatCount() { return IntRow(36); }
    static int MessageCount() { return IntRow(37); }
    static float StreamEventBoosterShowPeriod() { return Row(43); }
    static float StreamEventBoosterActivePeriod() { return Row(44); }
    static float StreamEventBoosterFirstPeriod() { return Row(45); }
    static float DiscordPopupDelay() { return Row(46); }
    static float BoringDelayTime() { return Row(47); }
    static int RateUsDelayTime() { return IntRow(48); }
    static int RateUsRemindTime() { return IntRow(49); }
    // Phrases per chat state (a TypeChatState value): rows 50 to 83.
    template <typename TypeChatState>
    static int GetChatMessageCountForState(TypeChatState type) {
        return IntRow(50 + static_cast<int>(type));
    }
    static int BadMessageCount() { return IntRow(84); }
    static int GoodMessageCount() { return IntRow(85); }
    static int BadCommentAppearPercent() { return IntRow(86); }
    static int GoodCommentAppearPercent() { return IntRow(87); }
    // Seconds between chat messages at a level, the level limited to 1..20: rows 88 to 107.
    static float GetMessageDelay(int level);
    static int RatePenalty() { return IntRow(108); }
    static int RateGameOrdinaryCoef() { return IntRow(109); }
    static int RateGamePerfectCoef() { return IntRow(110); }
    static int RateGameCountForStart() { return IntRow(111); }
    static int ChellangeAppearMinTime() { return IntRow(112); }
    static int ChellangeAppearMaxTime() { return IntRow(113); }
    static int QuestRewardMultiplyMin() { return IntRow(114); }
    static int QuestRewardMultiplyMax() { return IntRow(115); }
    static int ChellangeRewardMultiplyMin() { return IntRow(116); }
    static int ChellangeRewardMultiplyMax() { return IntRow(117); }
    static int ChellangeActivationLevel() { return IntRow(118); }
    static int ChellangeOfferOnScreenTime() { return IntRow(119); }
    static int GetMoneyTargetMin() { return IntRow(120); }
    static int GetMoneyTargetMax() { return IntRow(121); }
    static int GetCorrectTargetMin() { return IntRow(122); }
    static int GetCorrectTargetMax() { return IntRow(123); }
    static int GetBanTargetMin() { return IntRow(124); }
    static int GetBanTargetMax() { return IntRow(125); }
    static int GetLikeTargetMin() { return IntRow(126); }
    static int GetLikeTargetMax() { return IntRow(127); }
    static int GetQuestionTargetMin() { return IntRow(128); }
    static int GetQuestionTargetMax() { return IntRow(129); }
    static int GetDonateTargetMin() { return IntRow(130); }
    static int GetDonateTargetMax() { return IntRow(131); }
    static int GetSubscriberTargetMin() { return IntRow(132); }
    static int GetSubscriberTargetMax() { return IntRow(133); }
    static int GetTapTargetMin() { return IntRow(134); }
    static int GetTapTargetMax() { return IntRow(135); }
    static int PrestigeBlockingTimeSec() { return IntRow(136); }
    static int PrestigeStartLevel() { return IntRow(137); }
    static int RateGameStartLevel() { return IntRow(138); }
    static int HardMoneyStartAmount() { return IntRow(139); }
    static int HardMoneyAmountForNewLevel() { return IntRow(140); }
    static int HardMoneyAmountForNewRank() { return IntRow(141); }
    static int HardMoneyAmountForInterstitial() { return IntRow(142); }
    // Store rows by index (0 to 2, 0 to 2 and 0 to 3); an index outside them reads 0 with an error
    // instead of a neighbouring row.
    static int HardToSoftOfferAmount(int exchangeOfferIndex);
    static int HardToSoftOfferTime(int exchangeOfferIndex);
    static int IAPHardAmount(int offerIndex);
    static int HairColorPrice() { return IntRow(153); }
    static float MoneyBoxBaseCoef() { return Row(154); }
    static float VibrateBorder() { return Row(156); }
    static float VibrateDuration() { return Row(157); }
    static float VibratePeriod() { return Row(158); }
    static float CameraShakeBorder() { return Row(159); }
    static float CameraShakeRadius() { return Row(160); }
    static float isCameraShakeUsesPower() { return Row(161); }

    // ---- other ----
    // The localized "discord_link".
    static std::string LinkDiscord();
    template <typename QuestTaskType>
    static bool IsQuestNameWithParameter(QuestTaskType type) {
        for (int value : QuestNameWithParameter)
            if (value == static_cast<int>(type)) return true;
        return false;
    }
    // Truncation toward zero, limited to the 32-bit range (NaN gives 0).
    static int ToInt(float value);

  private:
    static float Row(int index) { return GetRemoteParameters(index); }
    static int IntRow(int index) { return ToInt(GetRemoteParameters(index)); }
};

}  // namespace Data
