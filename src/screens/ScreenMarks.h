// The marks of screen classes: the banner size a scene or popup declares (its category mark is analytics').
#pragma once

#include "ads/AdTypes.h"
#include "analytics/Attributes.h"
#include "analytics/Marks.h"

namespace Orvane::Ads {

// On a scene or popup class: the banner advertisement shown while that screen is active.
struct BannerAdAttribute {
  BannerSize size = BannerSize::Banner;
};

}  // namespace Orvane::Ads

namespace Brixel::Game::Scenes {
using Orvane::Ads::BannerAdAttribute;
using Orvane::Ads::BannerSize;
using Orvane::Analytics::CategoryAttribute;
}  // namespace Brixel::Game::Scenes
