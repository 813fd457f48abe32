// Sound effects by name on pooled one-shot players, the looping background music, and their scene data.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/World.h"
#include "screens/SoundId.h"

namespace Brixel::Core {

class BackgroundMusic;

// The application-wide player of sound effects. The first one created is the Instance and survives
// scene changes; a later one destroys its own object. The sound setting is read at every play.
class SoundManager : public Engine::Component {
 public:
  static SoundManager* Instance;

  // The application-wide clips, registered at the first frame.
  std::vector<Engine::AudioClipPtr> sounds;

  ~SoundManager() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void PlaySound(SoundId soundId, bool loop = false);
  // Plays nothing when no clip is registered under the name.
  void PlaySound(std::string_view soundName, bool loop = false);
  // Plays nothing when sound is off or there is no clip; otherwise on a player taken from the pool.
  void PlaySound(const Engine::AudioClipPtr& clip, bool loop = false);

  // Register or unregister clips by their asset names.
  void AddSounds(const std::vector<Engine::AudioClipPtr>& clips);
  void RemoveSounds(const std::vector<Engine::AudioClipPtr>& clips);
  bool HasSound(std::string_view name) const { return _nameToSound.find(name) != _nameToSound.end(); }

  void SetSoundEnabled(bool enabled);
  void SetMusicEnabled(bool enabled);
  void ToggleSound();
  void ToggleMusic();

  ObjectPool* SoundPool() const { return _soundPool.Get(); }

 private:
  // The music found at the first frame; before that, the live BackgroundMusic if there is one.
  BackgroundMusic* Music() const;

  Engine::Handle<ObjectPool> _soundPool;
  std::map<std::string, Engine::AudioClipPtr, std::less<>> _nameToSound;
  Engine::Handle<BackgroundMusic> _bgMusic;
  bool _duplicate = false;
};

// The one-shot player on each pooled sound-player object.
class SoundFx : public Engine::Component {
 public:
  Engine::AudioSource* audioSource = nullptr;

  void Awake() override;
  // Plays the clip and gives the object back to its pool after the clip's length plus 0.1 s of game
  // time, so a looping clip is cut off there too.
  void Play(const Engine::AudioClipPtr& clip, bool loop);
  void DisableSoundFx();

  static constexpr double kReturnDelayAfterClip = 0.1;

 private:
  Engine::RoutineHandle _disable;
};

// The looping music on the object named "BackgroundMusic": muted while music is off.
class BackgroundMusic : public Engine::Component {
 public:
  static BackgroundMusic* Current() { return _instance; }

  ~BackgroundMusic() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  Engine::AudioSource* GetAudioSource() const { return _audioSource; }

 private:
  static BackgroundMusic* _instance;
  Engine::AudioSource* _audioSource = nullptr;
  bool _duplicate = false;
};

// For user-interface events: plays an effect through SoundManager::Instance.
class PlaySound : public Engine::Component {
 public:
  void Play(std::string_view soundName);
  void Play(SoundId soundId);
};

// ---- Scene data ----

inline constexpr std::string_view kSoundManagerObjectName = "SoundManager";
inline constexpr std::string_view kBackgroundMusicObjectName = "BackgroundMusic";
inline constexpr std::string_view kSoundPlayerTemplate = "Audio/SoundPlayer";
inline constexpr std::string_view kMusicClip = "Sounds/Music";
inline constexpr std::string_view kSoundClipFolder = "Sounds/";
// Enough players for the effects of one cascade; the pool grows if a moment needs more.
inline constexpr int kSoundPoolSize = 8;
// Played outside a level as well, so they belong to the manager rather than the game scene.
inline constexpr std::array<SoundId, 3> kManagerSounds{SoundId::Button, SoundId::BuyPopButton,
                                                       SoundId::CoinsPopButton};

// "Sounds/CubePress".
std::string SoundClipPath(SoundId id);
// The clips of the given sounds; a sound without a file is left out (with a warning naming it).
std::vector<Engine::AudioClipPtr> LoadSoundClips(const std::vector<SoundId>& ids);
// The manager's own clips: Button, BuyPopButton and CoinsPopButton.
std::vector<Engine::AudioClipPtr> ManagerSoundClips();
// Every other sound: the list the game scene adds when it starts and removes when it is destroyed.
std::vector<SoundId> GameSceneSoundIds();
std::vector<Engine::AudioClipPtr> GameSceneSoundClips();

// The pooled sound player: an AudioSource, a SoundFx and the pool's back-reference.
void RegisterSoundPlayerTemplate(Engine::World& world);

struct SoundObjects {
  Engine::GameObject* soundManager = nullptr;
  Engine::GameObject* backgroundMusic = nullptr;
};

// The application-wide sound objects: "SoundManager" with its pool of players, and "BackgroundMusic"
// with the looping music. Installs the audio system and the player template if the world lacks them.
SoundObjects CreateSoundObjects(Engine::World& world);
// The same with given clips (tests, tools).
SoundObjects CreateSoundObjects(Engine::World& world, std::vector<Engine::AudioClipPtr> managerClips,
                                Engine::AudioClipPtr music);

}  // namespace Brixel::Core
