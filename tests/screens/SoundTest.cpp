// Tests of the sound manager, its pooled players, the background music and the sound settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameSettings.h"
#include "progress/SecretsConfig.h"
#include "screens/Sound.h"
#include "screens/SoundId.h"

namespace Brixel::Core {
namespace {

using Engine::AudioClip;
using Engine::AudioClipPtr;
using Engine::AudioSource;
using Engine::AudioSystem;
using Engine::GameObject;
using Engine::KeyValueStore;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::MemoryStore;
using Engine::ObjectRef;
using Engine::World;

// The clip is made from a path and a length in seconds. Its name is the last part of the path, and
// that is what lookups and play counts use.
AudioClipPtr Clip(const char* name, float length) {
  return AudioClip::Create(std::string("Sounds/") + name, length);
}

// A fresh world and memory store per test, with the application's sound objects built from test clips
// (no files) and run through their first frame.
class SoundTest : public ::testing::Test {
 protected:
  // The manager and the music are reached through statics that outlive a test, so both must be
  // empty before new ones are built. A new memory store keeps settings changed by one test out of
  // the next.
  void SetUp() override {
    SecretsConfig::SetCurrent(SecretsConfig{});
    KeyValueStore::SetCurrent(std::make_shared<MemoryStore>());
    ASSERT_EQ(SoundManager::Instance, nullptr) << "an earlier world left its manager behind";
    ASSERT_EQ(BackgroundMusic::Current(), nullptr);
  }
  void TearDown() override {
    // The world goes first, while the store is still installed. Destroying it also clears the two
    // statics that the next SetUp checks.
    world.reset();
    KeyValueStore::SetCurrent(nullptr);
  }

  // The manager can be reached as soon as the objects are created, but the step gives them their
  // first frame. It may be called again in the same world only after the earlier pair has been
  // destroyed; otherwise the new pair removes itself.
  void Build() {
    objects = CreateSoundObjects(
        *world, {Clip("Button", 0.6f), Clip("BuyPopButton", 0.7f), Clip("CoinsPopButton", 0.7f)},
        Clip("Music", 10));
    world->Step();
  }

  SoundManager& Manager() { return *SoundManager::Instance; }
  ObjectPool& Pool() { return *Manager().SoundPool(); }
  AudioSystem& Audio() { return *world->GetSystem<AudioSystem>(); }
  AudioSource& MusicSource() { return *BackgroundMusic::Current()->GetAudioSource(); }
  GameSettings& Settings() { return GameSettings::Instance(); }
  // What the players played, without the music.
  std::vector<std::string> EffectNames() {
    auto names = Audio().PlayedClipNames();
    std::erase(names, "Music");
    return names;
  }
  // The player the next play will take.
  GameObject* NextPlayer() { return Pool().instances.back().Get(); }

  std::unique_ptr<World> world = std::make_unique<World>();
  SoundObjects objects;
};

TEST_F(SoundTest, BuildsPersistentManagerWithPoolAndLoopingMusic) {
  Build();
  ASSERT_NE(SoundManager::Instance, nullptr);
  EXPECT_EQ(Manager().gameObject, objects.soundManager);
  EXPECT_EQ(objects.soundManager->name, "SoundManager");
  EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize);
  for (const char* name : {"Button", "BuyPopButton", "CoinsPopButton"})
    EXPECT_TRUE(Manager().HasSound(name)) << name;
  EXPECT_FALSE(Manager().HasSound("Tick"));

  ASSERT_NE(BackgroundMusic::Current(), nullptr);
  EXPECT_EQ(objects.backgroundMusic->name, "BackgroundMusic");
  EXPECT_TRUE(MusicSource().loop);
  EXPECT_TRUE(MusicSource().IsPlaying());
  EXPECT_FALSE(MusicSource().mute);
  EXPECT_EQ(Audio().PlayCount("Music"), 1);

  // Both survive a scene change; an ordinary object does not.
  world->RegisterScene("Other", [](World&) {});
  ObjectRef plain = world->CreateObject("Plain")->Ref();
  world->LoadScene("Other");
  world->Step();
  EXPECT_FALSE(plain.Alive());
  EXPECT_EQ(Manager().gameObject, objects.soundManager);
  // A full count after the load shows that the pooled players survive along with their manager.
  EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize);
  EXPECT_NE(BackgroundMusic::Current(), nullptr);
  EXPECT_TRUE(MusicSource().IsPlaying());
}

TEST_F(SoundTest, PlayTakesAPlayerAndStartsTheClip) {
  Build();
  // Must be read before the sound is played: the pool hands out its last entry, so afterwards this
  // would name a different player.
  GameObject* player = NextPlayer();
  Manager().PlaySound(SoundId::Button);
  EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize - 1);
  EXPECT_TRUE(player->ActiveSelf());
  auto* fx = player->GetComponent<SoundFx>();
  ASSERT_TRUE(fx);
  ASSERT_EQ(fx->audioSource, player->GetComponent<AudioSource>());
  EXPECT_EQ(fx->audioSource->clip->name, "Button");
  EXPECT_FALSE(fx->audioSource->loop);
  EXPECT_TRUE(fx->audioSource->IsPlaying());
  ASSERT_EQ(Audio().PlayCount("Button"), 1);
  // The record carries the id of the source that played, which ties the sound to this very player
  // and not just to a clip of the right name.
  EXPECT_EQ(Audio().PlayedClips().back().source, fx->audioSource->Id());
}

// Each way of naming a sound, played with sound on and off.
struct PlayCase {
  const char* label;
  void (*play)(SoundManager&);
};

// The string_view is spelled out to pick the overload by name. The clip in the last row is a new
// object that the manager was never given, since playing a clip directly needs no registration.
const PlayCase kPlayCases[] = {
    {"by SoundId", [](SoundManager& m) { m.PlaySound(SoundId::Button); }},
    {"by name", [](SoundManager& m) { m.PlaySound(std::string_view("Button")); }},
    {"by clip", [](SoundManager& m) { m.PlaySound(Clip("Button", 0.6f)); }},
};

TEST_F(SoundTest, WithSoundOffNoPlayerIsTaken) {
  Build();
  for (const auto& c : kPlayCases) {
    // The disabled half comes first, while no play is on record, so a count of zero proves that
    // nothing started.
    Manager().SetSoundEnabled(false);
    EXPECT_FALSE(Settings().SoundEnabled());
    c.play(Manager());
    EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize) << c.label;
    EXPECT_EQ(Audio().PlayCount("Button"), 0) << c.label;

    Manager().SetSoundEnabled(true);
    c.play(Manager());
    EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize - 1) << c.label;
    EXPECT_EQ(Audio().PlayCount("Button"), 1) << c.label;
    world->Advance(1.0);  // the player returns
    // The next row expects counts of 0 and then 1, so the plays of this row must not carry over.
    // The second before it covers the 0.6 s clip and the extra tenth, which brings the player
    // back.
    Audio().ClearPlayedClips();
  }
}

// An unknown name, an id whose clip is not registered and a null clip are all ignored without a
// log line, and none of them takes a player from the pool.
TEST_F(SoundTest, UnregisteredSoundsPlayNothing) {
  Build();
  // Starts after Build, so it sees only what the three plays log.
  LogCapture log;
  Manager().PlaySound(std::string_view("NoSuchSound"));
  Manager().PlaySound(SoundId::Tick);  // no level open: only the game scene registers it
  Manager().PlaySound(AudioClipPtr{});
  EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize);
  EXPECT_TRUE(EffectNames().empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundTest, GameSceneSoundsExistOnlyBetweenAddAndRemove) {
  Build();
  // The same list is handed to AddSounds and RemoveSounds, as a level does on opening and closing.
  std::vector<AudioClipPtr> level{Clip("Tick", 0.6f), Clip("CubePress", 0.7f)};
  Manager().AddSounds(level);
  Manager().PlaySound(SoundId::Tick);
  Manager().PlaySound(SoundId::CubePress);
  EXPECT_EQ(EffectNames(), (std::vector<std::string>{"Tick", "CubePress"}));

  Manager().RemoveSounds(level);
  Manager().PlaySound(SoundId::Tick);
  Manager().PlaySound(SoundId::CubePress);
  // The two plays from before the removal are still on record; a third entry would mean a removed
  // sound had played.
  EXPECT_EQ(EffectNames().size(), 2u);
  // The manager's own clips are untouched.
  Manager().PlaySound(SoundId::Button);
  EXPECT_EQ(Audio().PlayCount("Button"), 1);
}

TEST_F(SoundTest, PlayerIsBusyForClipLengthPlusATenth) {
  Build();
  GameObject* player = NextPlayer();
  // The player is busy for 0.5 + 0.1 = 0.6 s, which is 36 frames at 60 a second. The test walks
  // there in steps of 30, 5 and 1 to catch the exact frame of the return.
  Manager().PlaySound(Clip("Half", 0.5f));
  auto& source = *player->GetComponent<AudioSource>();

  world->RunFrames(30);  // 0.5 s: the clip has ended, the player is still busy
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(player->ActiveSelf());
  world->RunFrames(5);  // 0.583 s
  EXPECT_TRUE(player->ActiveSelf());
  EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize - 1);
  world->Step();  // 0.6 s
  EXPECT_FALSE(player->ActiveSelf());
  EXPECT_TRUE(Pool().IsIdle(player));
  EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize);
}

TEST_F(SoundTest, LoopingEffectIsCutOffWhenItsPlayerReturns) {
  Build();
  GameObject* player = NextPlayer();
  // Looping does not lengthen the busy time: the player still returns after 0.6 s, and that return
  // has to stop a source that would never end by itself.
  Manager().PlaySound(Clip("Half", 0.5f), true);
  auto& source = *player->GetComponent<AudioSource>();
  // At 35 frames, or 0.583 s, the clip has passed its 0.5 s end and is still playing because it
  // loops.
  world->RunFrames(35);
  EXPECT_TRUE(source.IsPlaying());
  world->Step();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(Pool().IsIdle(player));
}

TEST_F(SoundTest, SimultaneousEffectsGrowThePoolAndAllReturn) {
  Build();
  // Three more plays than there are idle players, so the pool has to make new ones.
  for (int i = 0; i < kSoundPoolSize + 3; ++i) Manager().PlaySound(SoundId::Button);
  EXPECT_EQ(Pool().IdleCount(), 0);
  // 0.6 s of clip plus the tenth is exactly 0.7 s. The extra players are kept, so the pool ends up
  // larger than it began.
  world->Advance(0.7);
  EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize + 3);
}

TEST_F(SoundTest, TurningSoundOffLetsAPlayingEffectFinish) {
  Build();
  GameObject* player = NextPlayer();
  Manager().PlaySound(SoundId::Button);  // 0.6 s
  // The setting is checked only when a sound starts, so switching it off does not touch the effect
  // already playing.
  Manager().ToggleSound();
  EXPECT_FALSE(Settings().SoundEnabled());
  auto& source = *player->GetComponent<AudioSource>();
  world->Advance(0.5);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_TRUE(player->ActiveSelf());

  Manager().PlaySound(SoundId::Button);
  // The one player missing is still the first effect's; the refused play took none.
  EXPECT_EQ(Pool().IdleCount(), kSoundPoolSize - 1);
  EXPECT_EQ(Audio().PlayCount("Button"), 1);
  world->Advance(0.2);  // 0.7 s: back in the pool as usual
  EXPECT_TRUE(Pool().IsIdle(player));

  Manager().ToggleSound();
  EXPECT_TRUE(Settings().SoundEnabled());
}

// Turning music off only mutes the source, which goes on playing, so turning it on again needs no
// new start.
TEST_F(SoundTest, ToggleMusicTwiceRestoresTheSettingAndUnmutes) {
  Build();
  ASSERT_TRUE(Settings().MusicEnabled());
  Manager().ToggleMusic();
  EXPECT_FALSE(Settings().MusicEnabled());
  EXPECT_TRUE(MusicSource().mute);
  Manager().ToggleMusic();
  EXPECT_TRUE(Settings().MusicEnabled());
  EXPECT_FALSE(MusicSource().mute);
  EXPECT_TRUE(MusicSource().IsPlaying());
}

TEST_F(SoundTest, SetMusicEnabledMutesAndUnmutes) {
  Build();
  // The repeated false shows that this call sets a state and does not toggle it.
  for (bool enabled : {false, false, true, false, true}) {
    Manager().SetMusicEnabled(enabled);
    EXPECT_EQ(Settings().MusicEnabled(), enabled);
    EXPECT_EQ(MusicSource().mute, !enabled);
  }
  EXPECT_TRUE(MusicSource().IsPlaying());
}

// The setting is stored before the objects exist, so the music has to read it when it starts.
TEST_F(SoundTest, MusicStartsMutedWhenMusicIsOff) {
  Settings().SetMusicEnabled(false);
  Build();
  EXPECT_TRUE(MusicSource().mute);
  EXPECT_TRUE(MusicSource().IsPlaying());
  ASSERT_EQ(Audio().PlayCount("Music"), 1);
  // Looks at the record of the play itself, so music that began audible and was muted afterwards
  // would not pass unnoticed.
  EXPECT_TRUE(Audio().PlayedClips().front().mute);
  Manager().ToggleMusic();
  EXPECT_FALSE(MusicSource().mute);
  EXPECT_TRUE(Settings().MusicEnabled());
}

TEST_F(SoundTest, SecondInstancesDestroyTheirOwnObjects) {
  Build();
  SoundManager* first = SoundManager::Instance;
  BackgroundMusic* firstMusic = BackgroundMusic::Current();
  SoundObjects second = CreateSoundObjects(*world, {Clip("Button", 0.6f)}, Clip("Music", 10));
  // The refs are taken before the step because the step destroys both objects, after which the raw
  // pointers in second must not be used.
  ObjectRef secondManager = second.soundManager->Ref();
  ObjectRef secondMusic = second.backgroundMusic->Ref();
  world->Step();

  EXPECT_FALSE(secondManager.Alive());
  EXPECT_FALSE(secondMusic.Alive());
  EXPECT_EQ(SoundManager::Instance, first);
  EXPECT_EQ(BackgroundMusic::Current(), firstMusic);
  EXPECT_EQ(Audio().PlayCount("Music"), 1);  // the second music never started
  // A single play shows that the first manager still works and that the second one did not answer
  // as well.
  Manager().PlaySound(SoundId::Button);
  EXPECT_EQ(Audio().PlayCount("Button"), 1);
}

TEST_F(SoundTest, DestroyingTheManagerClearsInstance) {
  Build();
  world->Destroy(objects.soundManager);
  world->Destroy(objects.backgroundMusic);
  // The statics are read only after a step has carried out the destruction. Had they kept the old
  // pair, the Build below would have treated its own objects as duplicates.
  world->Step();
  EXPECT_EQ(SoundManager::Instance, nullptr);
  EXPECT_EQ(BackgroundMusic::Current(), nullptr);
  // A new pair can take over.
  Build();
  EXPECT_NE(SoundManager::Instance, nullptr);
  EXPECT_NE(BackgroundMusic::Current(), nullptr);
}

// No frame has run when the setting changes, so the manager must already reach the music source.
// The first frame then applies the stored setting again and must not undo the mute.
TEST_F(SoundTest, SettingsBeforeTheFirstFrameStillReachTheMusic) {
  objects = CreateSoundObjects(*world, {}, Clip("Music", 10));
  Manager().SetMusicEnabled(false);
  EXPECT_TRUE(MusicSource().mute);
  world->Step();
  EXPECT_TRUE(MusicSource().mute);
}

TEST_F(SoundTest, PlaySoundComponentForwardsToTheManager) {
  Build();
  auto* button = world->CreateObject("Button")->AddComponent<PlaySound>();
  button->Play("Button");
  button->Play(SoundId::CoinsPopButton);
  // The component passes any name on; an unknown one ends at the manager, which plays nothing.
  button->Play("Nothing");
  EXPECT_EQ(EffectNames(), (std::vector<std::string>{"Button", "CoinsPopButton"}));
}

// Build is not called, so there is no manager to forward to. Unlike an unknown sound, this is
// logged, with the id turned into its quoted name.
TEST_F(SoundTest, PlaySoundComponentWithoutManagerWarns) {
  auto* button = world->CreateObject("Button")->AddComponent<PlaySound>();
  LogCapture log;
  button->Play(SoundId::Button);
  EXPECT_TRUE(log.Contains("\"Button\"", LogLevel::Warning));
}

// The real clips made at build time.
TEST_F(SoundTest, EverySoundIdHasAGeneratedClip) {
  // This overload takes no clips and so uses the generated ones.
  objects = CreateSoundObjects(*world);
  world->Step();
  for (const char* name : {"Button", "BuyPopButton", "CoinsPopButton"})
    EXPECT_TRUE(Manager().HasSound(name)) << name;
  ASSERT_NE(MusicSource().clip, nullptr);
  EXPECT_EQ(MusicSource().clip->path, "Sounds/Music");

  auto clips = GameSceneSoundClips();
  ASSERT_EQ(clips.size(), GameSceneSoundIds().size());
  // The clips and the ids run in parallel, so the clip at each index must carry the name of the id
  // at the same index.
  for (size_t i = 0; i < clips.size(); ++i) {
    EXPECT_EQ(clips[i]->name, ToString(GameSceneSoundIds()[i]));
    EXPECT_GT(clips[i]->length, 0.0f) << clips[i]->name;
  }
  Manager().AddSounds(clips);
  for (SoundId id : GameSceneSoundIds()) EXPECT_TRUE(Manager().HasSound(ToString(id))) << ToString(id);
}

// Pins the number and the text of each id, in both directions, so reordering the enum or renaming
// an entry fails here.
TEST(SoundIdTest, NamesAndValuesAsDeclared) {
  struct Case {
    SoundId id;
    int value;
    const char* name;
  };
  const Case cases[] = {
      {SoundId::Booster, 0, "Booster"},
      {SoundId::BuyPopButton, 1, "BuyPopButton"},
      {SoundId::Button, 2, "Button"},
      {SoundId::CoinsPopButton, 3, "CoinsPopButton"},
      {SoundId::Lollipop, 4, "Lollipop"},
      {SoundId::Bomb, 5, "Bomb"},
      {SoundId::BoosterAward, 6, "BoosterAward"},
      {SoundId::Collectable, 7, "Collectable"},
      {SoundId::ColorBomb, 8, "ColorBomb"},
      {SoundId::CubePress, 9, "CubePress"},
      {SoundId::CubePressError, 10, "CubePressError"},
      {SoundId::Drop, 11, "Drop"},
      {SoundId::Dynamite, 12, "Dynamite"},
      {SoundId::Failed, 13, "Failed"},
      {SoundId::ChainBreak, 14, "ChainBreak"},
      {SoundId::IceBreak, 15, "IceBreak"},
      {SoundId::ReachedGoal, 16, "ReachedGoal"},
      {SoundId::Snow, 17, "Snow"},
      {SoundId::Stone, 18, "Stone"},
      {SoundId::Tick, 19, "Tick"},
      {SoundId::Wood, 20, "Wood"},
  };
  // A sound added to the name table without a row here fails at once, before the rows are
  // compared.
  ASSERT_EQ(std::size(cases), kSoundIdNames.size());
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.id), c.value) << c.name;
    EXPECT_EQ(ToString(c.id), c.name);
    EXPECT_EQ(SoundIdFromName(c.name), c.id);
  }
  // A value outside the enum becomes its number as text.
  EXPECT_EQ(ToString(static_cast<SoundId>(99)), "99");
  // The music has a clip but no id, because BackgroundMusic plays it; an unknown name gives
  // nullopt.
  EXPECT_EQ(SoundIdFromName("Music"), std::nullopt);
}

TEST(SoundIdTest, GameSceneListIsEveryOtherSound) {
  auto ids = GameSceneSoundIds();
  EXPECT_EQ(ids.size(), kSoundIdNames.size() - kManagerSounds.size());
  // The size alone could match with a wrong id in the list, so each of the manager's own sounds is
  // looked for as well.
  for (SoundId manager : kManagerSounds) EXPECT_EQ(std::count(ids.begin(), ids.end(), manager), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), SoundId::Tick), 1);
}

}  // namespace
}  // namespace Brixel::Core
