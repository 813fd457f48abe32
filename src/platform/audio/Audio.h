// Sound clips, audio source components, and the system that turns their plays into backend commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/World.h"

namespace Brixel::Engine {

// A sound clip: which resource the backend plays and how long it lasts. Shared and never changed.
struct AudioClip {
  std::string name;  // asset name: the last segment of the path, "Tick"
  std::string path;  // resource name, "Sounds/Tick"
  float length = 0;  // seconds

  // The clip of a resource, or null (with a warning naming it) when there is no such sound file.
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
  // A clip with a given length and no need for a file (tests, generated sounds).
  static std::shared_ptr<const AudioClip> Create(std::string path, float length);
  // "Sounds/Tick" -> "Tick".
  static std::string AssetName(std::string_view path);
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioSystem;

// Plays one clip at a time. Playing state is kept in game time, so tests and headless runs see the
// same state the desktop does; the backend only follows the commands.
class AudioSource : public Component {
 public:
  AudioSource();

  AudioClipPtr clip;
  bool loop = false;
  bool mute = false;  // a change is sent to the backend at the end of the frame
  float volume = 1;   // 0 to 1; sent to the backend with the mute flag

  // Starts the clip from its beginning (restarting it if it was playing). Nothing happens without a clip.
  void Play();
  void Stop();
  // True from Play until the clip's length has passed in game time, or until Stop; always true while a
  // looping clip plays.
  bool IsPlaying() const;
  // Unique in the process; the backend keys its channels by it.
  int Id() const { return _id; }

  void OnDisable() override;

 private:
  friend class AudioSystem;
  int _id;
  bool _playing = false;
  bool _playLoop = false;
  double _startTime = 0;
  double _playLength = 0;
  bool _sentMute = false;
  float _sentVolume = 1;  // the mute state the backend has for this source
  bool _tracked = false;
};

// One clip that a source started, for tests and diagnostics.
struct PlayedClip {
  int64_t frame = 0;  // the world's frame number at the play
  std::string name;   // asset name
  std::string path;   // resource name
  int source = 0;
  bool loop = false;
  bool mute = false;
};

// Collects the sources' plays, stops and mute changes and hands them to the backend once per frame.
class AudioSystem : public System {
 public:
  explicit AudioSystem(World& world) : _world(world) {}

  void OnLateFrame() override;
  void OnAudio(std::vector<AudioCommand>& commands) override;
  int Order() const override { return 100; }

  const std::vector<PlayedClip>& PlayedClips() const { return _played; }
  // Asset names of the played clips, in order.
  std::vector<std::string> PlayedClipNames() const;
  int PlayCount(std::string_view name) const;
  void ClearPlayedClips() { _played.clear(); }
  // Commands waiting for the next hand-over to the backend.
  const std::vector<AudioCommand>& PendingCommands() const { return _pending; }

  // Used by AudioSource.
  void OnPlay(AudioSource& source);
  void OnStop(AudioSource& source);

 private:
  void Track(AudioSource& source);
  void SyncMute(AudioSource& source);
  void Collect(std::vector<AudioCommand>& commands);

  World& _world;
  std::vector<Handle<AudioSource>> _sources;
  std::vector<AudioCommand> _pending;
  std::vector<PlayedClip> _played;
};

// Adds the audio system to the world unless it has one already; returns it either way. Call it while
// building a scene or between frames, never from inside another system's hook.
AudioSystem& InstallAudioSystem(World& world);

}  // namespace Brixel::Engine
