// The analytics events the game raises; each declares its name and which of its fields become which keys.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "analytics/Attributes.h"
#include "analytics/IEvent.h"
#include "analytics/Marks.h"

namespace Orvane::Analytics {

// The parameter-key marks of the fields one event class declares itself. An event's parameter map is made of
// the ParamFields of its class and all its bases, base first, so a later field with the same key wins.
class ParamFields {
 public:
  template <typename E>
  struct Field {
    Field(std::string_view key, Text E::*member) : mark{std::string(key)}, member(member) {}
    Field(std::string_view key, int32_t E::*member) : mark{std::string(key)}, member(member) {}
    AnalyticsParamAttribute mark;
    std::variant<Text E::*, int32_t E::*> member;
  };

  template <typename E>
  static ParamFields Of(std::initializer_list<Field<E>> fields) {
    ParamFields result;
    for (const Field<E>& field : fields)
      result._entries.push_back({field.mark, [member = field.member](const IEvent& event) -> ParamValue {
                                   const auto* self = dynamic_cast<const E*>(&event);
                                   if (!self)
                                     throw std::logic_error(
                                         "ParamFields: event is not of the declaring class");
                                   return std::visit([self](auto m) { return ToValue(self->*m); }, member);
                                 }});
    return result;
  }

  // Stores the current value of each field under its key.
  void AddTo(const IEvent& event, ParamMap& params) const {
    for (const auto& entry : _entries) params.insert_or_assign(entry.mark.Name, entry.read(event));
  }

 private:
  static ParamValue ToValue(const Text& text) { return text ? ParamValue(*text) : ParamValue(); }
  static ParamValue ToValue(int32_t number) { return number; }

  struct Entry {
    AnalyticsParamAttribute mark;
    std::function<ParamValue(const IEvent&)> read;
  };
  std::vector<Entry> _entries;
};

}  // namespace Orvane::Analytics

namespace Orvane::Analytics::Events {

// Kinds of event; nothing reads them.
enum class AnalyticsEventType {
  BuyBooster = 0,
  Click = 1,
  ClickAd = 2,
  CustomEvent = 3,
  LevelStart = 4,
  LevelEnd = 5,
  ScreenView = 6,
  ShowAd = 7,
  WatchAd = 8,
};

// The base of every event: the category, and Name and Params read from the class's marks.
class BaseEvent : public IEvent {
 public:
  explicit BaseEvent(std::string_view category) : Category(std::string(category)) {}

  Text Category;
  ORVANE_MARKS_ROOT(BaseEvent, ParamFields::Of<BaseEvent>({{"category", &BaseEvent::Category}}))

  // The nearest event-name mark of the event's class; empty when none declares one.
  std::string Name() const override;
  ParamMap Params() const override;
};

class ClickEvent : public BaseEvent {
 public:
  ClickEvent(std::string_view category, std::string_view button)
      : BaseEvent(category), Button(std::string(button)) {}

  Text Button;
  ORVANE_MARKS(ClickEvent, BaseEvent, AnalyticsEventAttribute{"track_click"},
               ParamFields::Of<ClickEvent>({{"button", &ClickEvent::Button}}))
};

// The ad events take the ad format and result either as their enumeration values (whose names are found by
// an unqualified ToString(value), next to the enumeration) or as those names.
class ClickAdEvent : public BaseEvent {
 public:
  // adFormat: the format's declared name ("RewardedVideo"); reported in lower case.
  ClickAdEvent(std::string_view category, std::string_view adFormat);
  template <typename Format>
  requires std::is_enum_v<Format> ClickAdEvent(std::string_view category, Format adFormat)
      : ClickAdEvent(category, std::string_view(ToString(adFormat))) {}

  Text AdFormat;
  ORVANE_MARKS(ClickAdEvent, BaseEvent, AnalyticsEventAttribute{"track_click_ad"},
               ParamFields::Of<ClickAdEvent>({{"ad_format", &ClickAdEvent::AdFormat}}))
};

class ShowAdEvent : public ClickAdEvent {
 public:
  // result: the result's declared name ("NotLoaded"), reported as it is.
  ShowAdEvent(std::string_view category, std::string_view adFormat, std::string_view result)
      : ClickAdEvent(category, adFormat), Result(std::string(result)) {}
  template <typename Format, typename ResultKind>
  requires std::is_enum_v<Format> && std::is_enum_v<ResultKind> ShowAdEvent(std::string_view category,
                                                                            Format adFormat,
                                                                            ResultKind result)
      : ShowAdEvent(category, std::string_view(ToString(adFormat)), std::string_view(ToString(result))) {}

  Text Result;
  ORVANE_MARKS(ShowAdEvent, ClickAdEvent, AnalyticsEventAttribute{"track_show_ad"},
               ParamFields::Of<ShowAdEvent>({{"result", &ShowAdEvent::Result}}))
};

class WatchAdEvent : public ShowAdEvent {
 public:
  using ShowAdEvent::ShowAdEvent;

  ORVANE_MARKS(WatchAdEvent, ShowAdEvent, AnalyticsEventAttribute{"track_watch_ad"})
};

class LevelStartEvent : public BaseEvent {
 public:
  LevelStartEvent(std::string_view category, std::string_view gameMode, int32_t level)
      : BaseEvent(category), GameMode(std::string(gameMode)), Level(level) {}

  Text GameMode;
  int32_t Level = 0;
  ORVANE_MARKS(LevelStartEvent, BaseEvent, AnalyticsEventAttribute{"track_play"},
               ParamFields::Of<LevelStartEvent>({{"game_mode", &LevelStartEvent::GameMode},
                                                 {"level", &LevelStartEvent::Level}}))
};

class LevelEndEvent : public LevelStartEvent {
 public:
  // result: reported as "true" or "false".
  LevelEndEvent(std::string_view category, std::string_view gameMode, int32_t level, int32_t score,
                bool result)
      : LevelStartEvent(category, gameMode, level), Score(score), Result(result ? "true" : "false") {}

  int32_t Score = 0;
  Text Result;
  ORVANE_MARKS(LevelEndEvent, LevelStartEvent, AnalyticsEventAttribute{"track_play"},
               ParamFields::Of<LevelEndEvent>({{"score", &LevelEndEvent::Score},
                                               {"result", &LevelEndEvent::Result}}))
};

class ScreenViewEvent : public BaseEvent {
 public:
  explicit ScreenViewEvent(std::string_view category) : BaseEvent(category) {}

  ORVANE_MARKS(ScreenViewEvent, BaseEvent, AnalyticsEventAttribute{"track_view"})
};

class BuyEvent : public BaseEvent {
 public:
  // result: whether the purchase went through, reported as "true" or "false".
  BuyEvent(std::string_view category, std::string_view product, int32_t amount, bool result,
           std::string_view sinkType, std::string_view sourceType)
      : BaseEvent(category),
        Product(std::string(product)),
        SinkType(std::string(sinkType)),
        SourceType(std::string(sourceType)),
        Amount(amount),
        Result(result ? "true" : "false") {}

  Text Product;
  Text SinkType;
  Text SourceType;
  int32_t Amount = 0;
  Text Result;
  ORVANE_MARKS(BuyEvent, BaseEvent, AnalyticsEventAttribute{"track_buy"},
               ParamFields::Of<BuyEvent>({{"booster", &BuyEvent::Product},
                                          {"sink", &BuyEvent::SinkType},
                                          {"source", &BuyEvent::SourceType},
                                          {"value", &BuyEvent::Amount},
                                          {"result", &BuyEvent::Result}}))
};

// A purchase made in a level: it also carries the last selected level, read when the event is built.
class BuyBoosterEvent : public BuyEvent {
 public:
  BuyBoosterEvent(std::string_view category, std::string_view product, int32_t amount, bool result,
                  std::string_view sinkType, std::string_view sourceType);

  Text ProductType;
  int32_t Level = 0;
  ORVANE_MARKS(BuyBoosterEvent, BuyEvent,
               ParamFields::Of<BuyBoosterEvent>({{"product_type", &BuyBoosterEvent::ProductType},
                                                 {"level", &BuyBoosterEvent::Level}}))

  // Where the last selected level comes from. The application manager lives above analytics, so it installs
  // this when it starts; with none installed the level is 0. Null removes the source.
  static void SetLastSelectedLevelSource(std::function<int32_t()> source);
};

class BalanceChangedEvent : public BuyEvent {
 public:
  BalanceChangedEvent(std::string_view category, std::string_view product, int32_t amount, bool result,
                      std::string_view sinkType, std::string_view sourceType, std::string_view description)
      : BuyEvent(category, product, amount, result, sinkType, sourceType),
        Description(std::string(description)) {}

  Text Description;
  ORVANE_MARKS(BalanceChangedEvent, BuyEvent, AnalyticsEventAttribute{"track_change_balance"},
               ParamFields::Of<BalanceChangedEvent>({{"description", &BalanceChangedEvent::Description}}))
};

}  // namespace Orvane::Analytics::Events
