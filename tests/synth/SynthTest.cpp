// The synthesised clips: the lengths the browser's game knows without making them are the lengths made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "synth/Synth.h"

namespace Brixel::Synth {
namespace {

TEST(SynthTest, EveryClipIsAsLongAsItsTableSaysAndWithinFullScale) {
  const auto clips = Clips();
  ASSERT_FALSE(clips.empty());
  std::set<std::string> names;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    SCOPED_TRACE(clips[i].name);
    EXPECT_TRUE(names.insert(clips[i].name).second) << "names are unique";
    const std::vector<double> samples = MakeClip(i);
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::lround(clips[i].seconds * kSampleRate)));
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1) << "not silent";
    EXPECT_LE(peak, 1.0);
  }
  // The page makes the short effects first: the music, by far the longest to make, comes last.
  EXPECT_STREQ(clips.back().name, "Music");
}

TEST(SynthTest, AnIndexOutOfRangeIsAnError) {
  EXPECT_THROW(MakeClip(Clips().size()), std::out_of_range);
}

}  // namespace
}  // namespace Brixel::Synth
