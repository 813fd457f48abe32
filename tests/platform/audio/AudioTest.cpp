// Tests of clips, audio sources in game time, and the commands the audio system hands to the backend.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/Log.h"

namespace Brixel::Engine {
namespace {

using Kind = AudioCommand::Kind;

// Loads from the real sound assets, so the length is bounded to a range, above 0.05 s and below 5
// s, instead of being pinned to one value.
TEST(AudioClipTest, LoadsAGeneratedClipByResourceName) {
  auto clip = AudioClip::Load("Sounds/Tick");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "Tick");
  EXPECT_EQ(clip->path, "Sounds/Tick");
  EXPECT_GT(clip->length, 0.05f);
  EXPECT_LT(clip->length, 5.0f);
}

TEST(AudioClipTest, MissingOrUnsafeClipIsNullAndNamed) {
  for (const char* path : {"Sounds/NoSuchClip", "../Sounds/Tick", ""}) {
    // A new capture for each path keeps one path's warning from satisfying the check for the next.
    // The quotes in the searched text make sure the whole path is named.
    LogCapture log;
    EXPECT_FALSE(AudioClip::Load(path)) << path;
    EXPECT_TRUE(log.Contains("\"" + std::string(path) + "\"", LogLevel::Warning)) << path;
  }
}

TEST(AudioClipTest, AssetNameIsTheLastSegment) {
  EXPECT_EQ(AudioClip::AssetName("Sounds/Tick"), "Tick");
  EXPECT_EQ(AudioClip::AssetName("A/B/CubePress"), "CubePress");
  EXPECT_EQ(AudioClip::AssetName("Plain"), "Plain");
  // Create takes a path as well, and the clip's name is derived from it by the same last-segment
  // rule.
  EXPECT_EQ(AudioClip::Create("Sounds/Test", 0.5f)->name, "Test");
}

// A world with the audio system and a headless backend that records what it was told to play.
class AudioSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetBackend(&backend);
    system = &InstallAudioSystem(world);
  }

  // The name serves twice: for the object and, behind "Sounds/", for the clip path. Tests can
  // therefore look plays up by the same name. The length is in seconds of game time.
  AudioSource* MakeSource(const char* name, float length, bool loop = false) {
    auto* source = world.CreateObject(name)->AddComponent<AudioSource>();
    source->clip = AudioClip::Create(std::string("Sounds/") + name, length);
    source->loop = loop;
    return source;
  }

  // Returns a filtered copy in the order the backend received the commands. Later steps do not
  // change a result already taken, so call it again after stepping.
  std::vector<AudioCommand> Commands(int source) const {
    std::vector<AudioCommand> out;
    for (const auto& c : backend.AudioLog())
      if (c.source == source) out.push_back(c);
    return out;
  }

  // Declared before the world, so it is destroyed after it. The world holds a pointer to this
  // backend.
  HeadlessBackend backend;
  World world;
  AudioSystem* system = nullptr;
};

TEST_F(AudioSystemTest, InstallIsIdempotent) {
  EXPECT_EQ(&InstallAudioSystem(world), system);
  EXPECT_EQ(world.GetSystem<AudioSystem>(), system);
}

// The five sources share one object name and one clip path, so an id derived from either would
// collide and shrink the set.
TEST_F(AudioSystemTest, SourcesHaveUniqueIds) {
  std::set<int> ids;
  for (int i = 0; i < 5; ++i) ids.insert(MakeSource("S", 1)->Id());
  EXPECT_EQ(ids.size(), 5u);
}

TEST_F(AudioSystemTest, PlayingLastsTheClipLengthInGameTime) {
  auto* source = MakeSource("Half", 0.5f);
  // One frame passes first, so the play starts at a game time other than zero and the end must be
  // counted from the start of the play.
  world.Step();
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // 29 steps of 1/60 s make about 0.483 s, just short of the clip's 0.5 s. The next step reaches
  // the length exactly and ends the play.
  world.RunFrames(29);
  EXPECT_TRUE(source->IsPlaying());
  world.Step();  // 30 steps = 0.5 s
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSystemTest, LoopingPlaysUntilStopped) {
  auto* source = MakeSource("Loop", 0.5f, true);
  source->Play();
  // Six times the clip length. The wrap-arounds send nothing to the backend, which is why the log
  // below holds one Play and one Stop.
  world.Advance(3.0);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  // Stop changes the playing state at once, while its command reaches the backend with the step
  // that follows.
  EXPECT_FALSE(source->IsPlaying());
  world.Step();
  auto cmds = Commands(source->Id());
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].kind, Kind::Play);
  EXPECT_TRUE(cmds[0].loop);
  EXPECT_EQ(cmds[1].kind, Kind::Stop);
}

// A play without a clip must leave no trace anywhere: no playing state, no command for the backend
// and no entry in the list of played clips.
TEST_F(AudioSystemTest, PlayWithoutClipDoesNothing) {
  auto* source = world.CreateObject("Empty")->AddComponent<AudioSource>();
  source->Play();
  world.Step();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(backend.AudioLog().empty());
  EXPECT_TRUE(system->PlayedClips().empty());
}

TEST_F(AudioSystemTest, PlaysReachTheBackendAndTheLogWithTheirFrame) {
  auto* a = MakeSource("Tick", 0.2f);
  auto* b = MakeSource("Drop", 0.2f);
  world.RunFrames(2);
  a->Play();  // between frames: recorded with the last finished frame
  world.RunFrames(2);
  b->Play();
  world.Step();

  ASSERT_EQ(system->PlayedClips().size(), 2u);
  EXPECT_EQ(system->PlayedClipNames(), (std::vector<std::string>{"Tick", "Drop"}));
  EXPECT_EQ(system->PlayedClips()[0].frame, 2);
  EXPECT_EQ(system->PlayedClips()[0].path, "Sounds/Tick");
  EXPECT_EQ(system->PlayedClips()[0].source, a->Id());
  EXPECT_EQ(system->PlayedClips()[1].frame, 4);
  EXPECT_EQ(system->PlayCount("Tick"), 1);

  // Exactly two commands: a source with untouched volume and mute sends no SetMute ahead of its
  // Play.
  ASSERT_EQ(backend.AudioLog().size(), 2u);
  EXPECT_EQ(backend.AudioLog()[0].kind, Kind::Play);
  EXPECT_EQ(backend.AudioLog()[0].clip, "Sounds/Tick");
  EXPECT_EQ(backend.AudioLog()[0].source, a->Id());
  EXPECT_EQ(backend.AudioLog()[1].clip, "Sounds/Drop");
}

TEST_F(AudioSystemTest, MuteChangesAreSentOncePerChange) {
  auto* source = MakeSource("Music", 10, true);
  source->Play();
  world.Step();
  source->mute = true;
  world.Step();
  world.Step();  // no change: nothing new
  source->mute = false;
  source->mute = true;  // changed back and forth within one frame: the backend only needs the final state
  world.Step();
  source->mute = false;
  world.Step();

  auto cmds = Commands(source->Id());
  // The flip to false and back to true ends a frame in the state last sent, so it adds no command.
  // That leaves Play, mute on and mute off.
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].kind, Kind::Play);
  EXPECT_EQ(cmds[1].kind, Kind::SetMute);
  EXPECT_TRUE(cmds[1].mute);
  EXPECT_EQ(cmds[2].kind, Kind::SetMute);
  EXPECT_FALSE(cmds[2].mute);
}

// SetMute carries both the level and the mute flag, so a change to either one sends the pair. The
// last check guards against a volume change muting the source by accident.
TEST_F(AudioSystemTest, VolumeChangesTravelWithTheMuteFlag) {
  auto* source = MakeSource("Music", 10, true);
  source->volume = 0.25f;
  source->Play();
  world.Step();
  source->volume = 0.75f;
  world.Step();
  auto cmds = Commands(source->Id());
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].kind, Kind::SetMute) << "the level is set before the first play";
  EXPECT_FLOAT_EQ(cmds[0].volume, 0.25f);
  EXPECT_EQ(cmds[1].kind, Kind::Play);
  EXPECT_EQ(cmds[2].kind, Kind::SetMute);
  EXPECT_FLOAT_EQ(cmds[2].volume, 0.75f);
  EXPECT_FALSE(cmds[2].mute);
}

// If Play went first, the start of a muted clip could be heard. Muting does not suppress the play:
// it is still sent and is listed with its mute flag set.
TEST_F(AudioSystemTest, AMutedSourceIsMutedBeforeItPlays) {
  auto* source = MakeSource("Music", 10, true);
  source->mute = true;
  source->Play();
  world.Step();
  auto cmds = Commands(source->Id());
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].kind, Kind::SetMute);
  EXPECT_TRUE(cmds[0].mute);
  EXPECT_EQ(cmds[1].kind, Kind::Play);
  EXPECT_TRUE(system->PlayedClips()[0].mute);
}

TEST_F(AudioSystemTest, DeactivatingOrDestroyingStopsASoundingSource) {
  auto* kept = MakeSource("Kept", 5);
  auto* gone = MakeSource("Gone", 5);
  auto* ended = MakeSource("Ended", 0.1f);
  kept->Play();
  gone->Play();
  ended->Play();
  world.Advance(0.5);  // "Ended" has finished by now and needs no stop
  kept->gameObject->SetActive(false);
  world.Destroy(gone->gameObject);
  // Ids are copied before the step, so the checks after it need not touch components whose objects
  // were destroyed.
  int goneId = gone->Id();
  world.Destroy(ended->gameObject);
  int endedId = ended->Id();
  world.Step();

  EXPECT_FALSE(kept->IsPlaying());
  // Two commands each, the Play and one Stop, whether the object was deactivated or destroyed. The
  // finished source has its Play alone.
  ASSERT_EQ(Commands(kept->Id()).size(), 2u);
  EXPECT_EQ(Commands(kept->Id())[1].kind, Kind::Stop);
  ASSERT_EQ(Commands(goneId).size(), 2u);
  EXPECT_EQ(Commands(goneId)[1].kind, Kind::Stop);
  EXPECT_EQ(Commands(endedId).size(), 1u);
}

TEST(AudioSystemWithoutBackendTest, DropsCommandsEachFrameButKeepsTheLog) {
  World world;
  auto& system = InstallAudioSystem(world);
  auto* source = world.CreateObject("S")->AddComponent<AudioSource>();
  source->clip = AudioClip::Create("Sounds/S", 0.1f);
  // A 0.1 s clip lasts six steps, so most of these plays restart a clip that is still sounding,
  // and each still counts. Flipping mute adds a state change per frame, so the pending list would
  // grow without limit if it were kept while no backend is set.
  for (int i = 0; i < 50; ++i) {
    source->Play();
    source->mute = !source->mute;
    world.Step();
    EXPECT_TRUE(system.PendingCommands().empty());
  }
  EXPECT_EQ(system.PlayCount("S"), 50);
}

// The playing state depends on the source and the world's game time alone; no audio system is
// installed here. Advancing by exactly the clip length is enough to end the play.
TEST(AudioSourceWithoutSystemTest, StillKeepsItsPlayingState) {
  World world;
  auto* source = world.CreateObject("S")->AddComponent<AudioSource>();
  source->clip = AudioClip::Create("Sounds/S", 0.5f);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  world.Advance(0.5);
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace Brixel::Engine
