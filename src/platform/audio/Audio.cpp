// Sound clips, audio sources and the audio system.
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"

namespace Brixel::Engine {
namespace {
int gNextSourceId = 1;  // main thread only, like every component
// Frame times are sums of 1/60 s steps; a clip that ends on a frame boundary has ended on that frame.
constexpr double kTimeEpsilon = 1e-6;

AudioSystem* SystemOf(const Component& c) {
  return c.gameObject ? c.gameObject->GetWorld().GetSystem<AudioSystem>() : nullptr;
}
}  // namespace

// ---- AudioClip ----

std::string AudioClip::AssetName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
  auto info = Resources::Clip(path);
  if (!info) {
    Log::Warning("Sound clip \"" + std::string(path) + "\" not found: no readable WAV file has that name");
    return nullptr;
  }
  return Create(info->name, info->length);
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string path, float length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = AssetName(path);
  clip->path = std::move(path);
  clip->length = length;
  return clip;
}

// ---- AudioSource ----

AudioSource::AudioSource() : _id(gNextSourceId++) {}

void AudioSource::Play() {
  if (!clip || !gameObject) return;
  _playing = true;
  _playLoop = loop;
  _startTime = gameObject->GetWorld().Time();
  _playLength = clip->length;
  if (auto* system = SystemOf(*this)) system->OnPlay(*this);
}

void AudioSource::Stop() {
  bool sounding = IsPlaying();
  _playing = false;
  // A clip that has already ended in game time needs no command.
  if (sounding)
    if (auto* system = SystemOf(*this)) system->OnStop(*this);
}

bool AudioSource::IsPlaying() const {
  if (!_playing || !gameObject) return false;
  if (_playLoop) return true;
  return gameObject->GetWorld().Time() + kTimeEpsilon < _startTime + _playLength;
}

// A source on an inactive object is silent, as in the engines this one follows.
void AudioSource::OnDisable() {
  Stop();
}

// ---- AudioSystem ----

void AudioSystem::Track(AudioSource& source) {
  if (source._tracked) return;
  source._tracked = true;
  _sources.push_back(source.Ref<AudioSource>());
}

void AudioSystem::SyncMute(AudioSource& source) {
  if (source.mute == source._sentMute && source.volume == source._sentVolume) return;
  source._sentMute = source.mute;
  source._sentVolume = source.volume;
  AudioCommand cmd;
  cmd.kind = AudioCommand::Kind::SetMute;
  cmd.source = source.Id();
  cmd.mute = source.mute;
  cmd.volume = source.volume;
  _pending.push_back(std::move(cmd));
}

void AudioSystem::OnPlay(AudioSource& source) {
  Track(source);
  SyncMute(source);
  AudioCommand cmd;
  cmd.kind = AudioCommand::Kind::Play;
  cmd.source = source.Id();
  cmd.clip = source.clip->path;
  cmd.loop = source.loop;
  cmd.mute = source.mute;
  cmd.volume = source.volume;
  _pending.push_back(cmd);
  _played.push_back(
      {_world.FrameCount(), source.clip->name, source.clip->path, source.Id(), source.loop, source.mute});
}

void AudioSystem::OnStop(AudioSource& source) {
  AudioCommand cmd;
  cmd.kind = AudioCommand::Kind::Stop;
  cmd.source = source.Id();
  _pending.push_back(std::move(cmd));
}

void AudioSystem::Collect(std::vector<AudioCommand>& commands) {
  std::erase_if(_sources, [](const Handle<AudioSource>& h) { return !h.Alive(); });
  for (auto& h : _sources) SyncMute(*h.Get());
  commands.insert(commands.end(), std::make_move_iterator(_pending.begin()),
                  std::make_move_iterator(_pending.end()));
  _pending.clear();
}

void AudioSystem::OnLateFrame() {
  // Without a backend nobody takes the commands: drop them so that long headless runs do not pile them up.
  if (!_world.GetBackend()) {
    std::vector<AudioCommand> dropped;
    Collect(dropped);
  }
}

void AudioSystem::OnAudio(std::vector<AudioCommand>& commands) {
  Collect(commands);
}

std::vector<std::string> AudioSystem::PlayedClipNames() const {
  std::vector<std::string> names;
  names.reserve(_played.size());
  for (const auto& p : _played) names.push_back(p.name);
  return names;
}

int AudioSystem::PlayCount(std::string_view name) const {
  return static_cast<int>(
      std::count_if(_played.begin(), _played.end(), [&](const PlayedClip& p) { return p.name == name; }));
}

AudioSystem& InstallAudioSystem(World& world) {
  if (auto* existing = world.GetSystem<AudioSystem>()) return *existing;
  auto system = std::make_unique<AudioSystem>(world);
  AudioSystem& raw = *system;
  world.AddSystem(std::move(system));
  return raw;
}

}  // namespace Brixel::Engine
