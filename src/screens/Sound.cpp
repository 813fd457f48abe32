// The sound manager, its pooled effect players, the background music and their scene data.
#include "screens/Sound.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "progress/GameSettings.h"

namespace Brixel::Core {

using Engine::AudioClip;
using Engine::AudioClipPtr;
using Engine::AudioSource;
using Engine::GameObject;
using Engine::Log;
using Engine::World;

// Plays effects by clip name through pooled players and keeps one music source across scene
// changes. CreateSoundObjects builds both persistent objects. SoundManager looks up the clip,
// checks the sound setting and takes a player from its pool; SoundFx plays the clip and gives the
// player back after a delay. Scenes add their own clips and take them out again by name. The
// static pointers are set in Awake and cleared on destruction, so they can be null at either end.
SoundManager* SoundManager::Instance = nullptr;
BackgroundMusic* BackgroundMusic::_instance = nullptr;

// ---- SoundManager ----

SoundManager::~SoundManager() {
  // The comparison keeps a duplicate's destruction from clearing the pointer to the manager that
  // remains.
  if (Instance == this) Instance = nullptr;
}

void SoundManager::Awake() {
  if (Instance && Instance != this) {
    // Start checks this flag, so a duplicate whose destruction has not yet taken effect registers
    // nothing.
    _duplicate = true;
    gameObject->GetWorld().Destroy(gameObject);
    return;
  }
  Instance = this;
  gameObject->GetWorld().DontDestroyOnLoad(gameObject);
  if (auto* pool = GetComponent<ObjectPool>()) _soundPool = pool->Ref<ObjectPool>();
}

void SoundManager::Start() {
  if (_duplicate) return;
  for (const auto& clip : sounds)
    if (clip) _nameToSound[clip->name] = clip;
  // CreateSoundObjects makes the music object after this one. If it is not found here, Music()
  // falls back on BackgroundMusic::Current().
  if (auto* object = gameObject->GetWorld().Find(kBackgroundMusicObjectName))
    if (auto* music = object->GetComponent<BackgroundMusic>()) _bgMusic = music->Ref<BackgroundMusic>();
}

void SoundManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SoundManager::PlaySound(SoundId soundId, bool loop) {
  PlaySound(std::string_view(ToString(soundId)), loop);
}

void SoundManager::PlaySound(std::string_view soundName, bool loop) {
  auto it = _nameToSound.find(soundName);
  // An unknown name is ignored without a warning, since the effects of a level are only registered
  // while a scene that added them is open.
  if (it == _nameToSound.end()) return;
  PlaySound(it->second, loop);
}

void SoundManager::PlaySound(const AudioClipPtr& clip, bool loop) {
  // The setting is read on every call, so switching sound off takes effect from the next effect
  // on.
  if (!clip || !GameSettings::Instance().SoundEnabled()) return;
  ObjectPool* pool = _soundPool.Get();
  if (!pool) {
    Log::Warning("SoundManager has no ObjectPool on its object: \"" + clip->name + "\" is not played");
    return;
  }
  GameObject* player = pool->GetObject();
  if (!player) return;  // the pool has reported why
  auto* fx = player->GetComponent<SoundFx>();
  if (!fx) {
    Log::Warning("Sound player \"" + player->name + "\" has no SoundFx: \"" + clip->name +
                 "\" is not played");
    // The player has already been taken from the pool, so it must be handed back on this path too.
    pool->ReturnObject(player);
    return;
  }
  fx->Play(clip, loop);
}

void SoundManager::AddSounds(const std::vector<AudioClipPtr>& clips) {
  for (const auto& clip : clips)
    if (clip) _nameToSound[clip->name] = clip;
}

void SoundManager::RemoveSounds(const std::vector<AudioClipPtr>& clips) {
  // Removal goes by name alone, whichever clip is registered under it, so a list holding one of
  // the manager's own sounds would remove that as well.
  for (const auto& clip : clips)
    if (clip) _nameToSound.erase(clip->name);
}

BackgroundMusic* SoundManager::Music() const {
  if (auto* music = _bgMusic.Get()) return music;
  return BackgroundMusic::Current();
}

// Changes only the stored setting; an effect that is already playing is not stopped here.
void SoundManager::SetSoundEnabled(bool enabled) {
  GameSettings::Instance().SetSoundEnabled(enabled);
}

void SoundManager::SetMusicEnabled(bool enabled) {
  GameSettings::Instance().SetMusicEnabled(enabled);
  if (auto* music = Music())
    if (auto* source = music->GetAudioSource()) source->mute = !enabled;
}

void SoundManager::ToggleSound() {
  auto& settings = GameSettings::Instance();
  settings.SetSoundEnabled(!settings.SoundEnabled());
}

void SoundManager::ToggleMusic() {
  auto& settings = GameSettings::Instance();
  bool wasEnabled = settings.MusicEnabled();
  settings.SetMusicEnabled(!wasEnabled);
  // The value from before the switch is exactly the new mute state: music that was on is now off,
  // so mute becomes true.
  if (auto* music = Music())
    if (auto* source = music->GetAudioSource()) source->mute = wasEnabled;
}

// ---- SoundFx ----

void SoundFx::Awake() {
  audioSource = GetComponent<AudioSource>();
}

void SoundFx::Play(const AudioClipPtr& clip, bool loop) {
  if (!clip) return;
  if (!audioSource) {
    Log::Warning("SoundFx on \"" + gameObject->name + "\" has no AudioSource: \"" + clip->name +
                 "\" is not played");
    return;
  }
  audioSource->clip = clip;
  audioSource->loop = loop;
  audioSource->Play();
  // A player asked to play again while busy keeps only the latest return.
  StopCoroutine(_disable);
  // An earlier timer left running would return the player while this newer clip is still playing.
  _disable = Invoke([this] { DisableSoundFx(); }, static_cast<float>(clip->length + kReturnDelayAfterClip));
}

void SoundFx::DisableSoundFx() {
  // When there is no PooledObject, or it cannot return the player, the object is switched off
  // instead.
  if (auto* pooled = GetComponent<PooledObject>())
    if (pooled->ReturnToPool()) return;
  gameObject->SetActive(false);
}

// ---- BackgroundMusic ----

BackgroundMusic::~BackgroundMusic() {
  if (_instance == this) _instance = nullptr;
}

void BackgroundMusic::Awake() {
  // The first music object wins: a second one destroys itself, so returning to the launch scene
  // cannot start the music twice.
  if (_instance && _instance != this) {
    _duplicate = true;
    gameObject->GetWorld().Destroy(gameObject);
    return;
  }
  _instance = this;
  gameObject->GetWorld().DontDestroyOnLoad(gameObject);
  _audioSource = GetComponent<AudioSource>();
}

void BackgroundMusic::Start() {
  if (_duplicate || !_audioSource) return;
  // Playback starts even when music is off, only muted, because the switches in SoundManager
  // change mute and never call Play.
  _audioSource->mute = !GameSettings::Instance().MusicEnabled();
  _audioSource->Play();
}

void BackgroundMusic::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

// ---- PlaySound ----

void PlaySound::Play(std::string_view soundName) {
  if (auto* manager = SoundManager::Instance)
    manager->PlaySound(soundName, false);
  else
    Log::Warning("No SoundManager: \"" + std::string(soundName) + "\" is not played");
}

void PlaySound::Play(SoundId soundId) {
  Play(std::string_view(ToString(soundId)));
}

// ---- Scene data ----

std::string SoundClipPath(SoundId id) {
  return std::string(kSoundClipFolder) + ToString(id);
}

std::vector<AudioClipPtr> LoadSoundClips(const std::vector<SoundId>& ids) {
  std::vector<AudioClipPtr> clips;
  // Clips that fail to load are left out, so the result can be shorter than ids and its positions
  // need not match.
  for (SoundId id : ids)
    if (auto clip = AudioClip::Load(SoundClipPath(id))) clips.push_back(std::move(clip));
  return clips;
}

std::vector<AudioClipPtr> ManagerSoundClips() {
  return LoadSoundClips(std::vector<SoundId>(kManagerSounds.begin(), kManagerSounds.end()));
}

// Takes every listed sound that is not in kManagerSounds, so a sound added to kSoundIdNames alone
// belongs to the game scenes. Keeping the two sets apart lets a scene remove its clips without
// touching the manager's.
std::vector<SoundId> GameSceneSoundIds() {
  std::vector<SoundId> ids;
  for (const auto& e : kSoundIdNames)
    if (std::find(kManagerSounds.begin(), kManagerSounds.end(), e.value) == kManagerSounds.end())
      ids.push_back(e.value);
  return ids;
}

std::vector<AudioClipPtr> GameSceneSoundClips() {
  return LoadSoundClips(GameSceneSoundIds());
}

void RegisterSoundPlayerTemplate(World& world) {
  // CreateSoundObjects may run more than once in a world, so an existing template is left as it
  // is.
  if (world.HasTemplate(kSoundPlayerTemplate)) return;
  world.RegisterTemplate(std::string(kSoundPlayerTemplate), [](World& w) {
    GameObject* player = w.CreateObject("SoundPlayer");
    player->AddComponent<AudioSource>();
    player->AddComponent<SoundFx>();
    player->AddComponent<PooledObject>();
    return player;
  });
}

SoundObjects CreateSoundObjects(World& world) {
  return CreateSoundObjects(world, ManagerSoundClips(), AudioClip::Load(kMusicClip));
}

SoundObjects CreateSoundObjects(World& world, std::vector<AudioClipPtr> managerClips, AudioClipPtr music) {
  Engine::InstallAudioSystem(world);
  RegisterSoundPlayerTemplate(world);
  SoundObjects objects;
  // One build scope, so that each component finds its neighbours when it wakes.
  world.BeginBuild();
  objects.soundManager = world.CreateObject(std::string(kSoundManagerObjectName));
  auto* pool = objects.soundManager->AddComponent<ObjectPool>();
  pool->templatePath = std::string(kSoundPlayerTemplate);
  pool->initialSize = kSoundPoolSize;
  objects.soundManager->AddComponent<SoundManager>()->sounds = std::move(managerClips);

  objects.backgroundMusic = world.CreateObject(std::string(kBackgroundMusicObjectName));
  auto* source = objects.backgroundMusic->AddComponent<AudioSource>();
  source->clip = std::move(music);
  source->loop = true;
  // Shares the object with the AudioSource because BackgroundMusic::Awake looks for it there; its
  // Start then begins playback.
  objects.backgroundMusic->AddComponent<BackgroundMusic>();
  world.EndBuild();
  return objects;
}

}  // namespace Brixel::Core
