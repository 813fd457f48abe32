// The analytics texts the game passes as event arguments: categories, event names, buttons, products and
// more.
#pragma once

#include <string_view>

namespace Orvane::Constants {

// The text is what gets reported, not the identifier: SceneHome is sent as "scene_menu". Renaming
// a member changes no report, while editing a text splits the collected data between the old and
// the new value.
struct Categories {
  static constexpr std::string_view SceneHome = "scene_menu";
  static constexpr std::string_view SceneMap = "scene_map";
  static constexpr std::string_view SceneGame = "scene_game";
  static constexpr std::string_view PopupAlert = "popup_alert";
  static constexpr std::string_view PopupBuyBooster = "popup_buy_booster";
  static constexpr std::string_view PopupBuyLives = "popup_buy_lives";
  static constexpr std::string_view PopupEndGame = "popup_end_game";
  static constexpr std::string_view PopupExit = "popup_exit";
  static constexpr std::string_view PopupInGameSettings = "popup_in_game_settings";
  static constexpr std::string_view PopupLevelGoals = "popup_level_goals";
  static constexpr std::string_view PopupLose = "popup_lose";
  static constexpr std::string_view PopupRegenLevel = "popup_regen_level";
  static constexpr std::string_view PopupRevive = "popup_revive";
  static constexpr std::string_view PopupSettings = "popup_settings";
  static constexpr std::string_view PopupStartGame = "popup_start_game";
  static constexpr std::string_view PopupWin = "popup_win";
  // Has neither the scene_ nor the popup_ prefix, so grouping categories by prefix leaves it out.
  static constexpr std::string_view AdOpenApp = "ad_open_app";
};

// The event names.
struct Actions {
  // The event classes spell these names out again in their marks instead of reading them from
  // here, so a change to "track_buy" has to be made in both places.
  static constexpr std::string_view Buy = "track_buy";
  static constexpr std::string_view ChangeBalance = "track_change_balance";
  static constexpr std::string_view Click = "track_click";
  static constexpr std::string_view ClickAd = "track_click_ad";
  // LevelStartEvent and LevelEndEvent both report under this name; the end of a level is told
  // apart by its extra "score" and "result" keys.
  static constexpr std::string_view Play = "track_play";
  static constexpr std::string_view ShowAd = "track_show_ad";
  // FirebaseAnalytics::TrackScene logs this name, and ScreenViewEvent carries the same text, so a
  // screen reported both ways counts twice.
  static constexpr std::string_view View = "track_view";
  static constexpr std::string_view WatchAd = "track_watch_ad";
};

// Values for ClickEvent, which copies the text and reports it under "button".
struct Buttons {
  static constexpr std::string_view Avatar = "avatar";
  static constexpr std::string_view Buy = "button_buy";
  static constexpr std::string_view Close = "button_close";
  static constexpr std::string_view Exit = "button_exit";
  static constexpr std::string_view Level = "button_level";
  static constexpr std::string_view Music = "button_music";
  static constexpr std::string_view Ok = "button_ok";
  static constexpr std::string_view Play = "button_play";
  static constexpr std::string_view Rate = "button_rate";
  static constexpr std::string_view Refill = "button_refill";
  static constexpr std::string_view Replay = "button_replay";
  static constexpr std::string_view Resume = "button_resume";
  static constexpr std::string_view Settings = "button_settings";
  static constexpr std::string_view Sound = "button_sound";
};

// Reported under "game_mode" at the start and at the end of a level, so both ends need the same
// value to be matched.
struct GameModes {
  static constexpr std::string_view Saga = "game_mode_saga";
};

// A purchase event sends its product under the key "booster", so buying a life is reported as
// booster = "life".
struct Products {
  static constexpr std::string_view Life = "life";
  static constexpr std::string_view Move = "move";
  static constexpr std::string_view Time = "time";
};

// BuyBoosterEvent fills in its product type from its own "booster" literal, so changing Booster
// here does not change that event. The same text is also the key Params::Product; here it is a
// value.
struct ProductTypes {
  static constexpr std::string_view Booster = "booster";
  static constexpr std::string_view Coin = "coin";
};

// The prefix keeps the two sides of an exchange apart: coins are "sink_coin" here and
// "source_coin" in SourceTypes. BuyEvent takes the sink before the source, both as plain text, so
// swapped arguments compile and misreport.
struct SinkTypes {
  static constexpr std::string_view Booster = "sink_booster";
  static constexpr std::string_view Coin = "sink_coin";
  static constexpr std::string_view RewardedAd = "sink_rewarded_ad";
  static constexpr std::string_view Life = "sink_life";
};

// Not a mirror of SinkTypes: Move and Time exist only here, RewardedAd only there.
struct SourceTypes {
  static constexpr std::string_view Booster = "source_booster";
  static constexpr std::string_view Coin = "source_coin";
  static constexpr std::string_view Life = "source_life";
  static constexpr std::string_view Move = "source_move";
  static constexpr std::string_view Time = "source_time";
};

// The parameter keys. Product's key is "booster": the purchase events report what was bought under it.
struct Params {
  static constexpr std::string_view Action = "action";
  // ClickAdEvent lowers the case of the value sent under this key: "RewardedVideo" arrives as
  // "rewardedvideo".
  static constexpr std::string_view AdFormat = "ad_format";
  static constexpr std::string_view Button = "button";
  static constexpr std::string_view Category = "category";
  static constexpr std::string_view Description = "description";
  static constexpr std::string_view GameMode = "game_mode";
  static constexpr std::string_view Level = "level";
  // The values depend on the event: "true" or "false" for purchases and level ends, the result's
  // declared name, such as "NotLoaded", for ad shows.
  static constexpr std::string_view Result = "result";
  static constexpr std::string_view Product = "booster";
  static constexpr std::string_view ProductType = "product_type";
  static constexpr std::string_view Score = "score";
  static constexpr std::string_view Sink = "sink";
  static constexpr std::string_view Source = "source";
  // BuyEvent sends its amount under this key, as a number rather than text.
  static constexpr std::string_view Value = "value";
};

// Values for the "description" key, which BalanceChangedEvent adds to the keys of a purchase.
struct Descriptions {
  static constexpr std::string_view ReceivedByRewardedAd = "received_by_rewarded_ad";
};

// Names for conversion events, sent through the service's conversion call.
struct Conversions {
  // No event class carries these names, so no category or ad format goes with them; where the
  // format matters, it is part of the name.
  static constexpr std::string_view ClickedAd = "conversion_clicked_ad";
  static constexpr std::string_view ClickedBanner = "conversion_clicked_banner_ad";
  static constexpr std::string_view ClickedInterstitial = "conversion_clicked_interstitial_ad";
  static constexpr std::string_view ClickedRewarded = "conversion_clicked_rewarded_ad";
  static constexpr std::string_view WatchedRewarded = "conversion_watched_rewarded_ad";
};

}  // namespace Orvane::Constants
