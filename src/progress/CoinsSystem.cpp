// Coin balance changes through the settings store, with synchronous notification.
#include "progress/CoinsSystem.h"

#include <algorithm>
#include <limits>

#include "progress/GameSettings.h"

namespace Brixel::Core {

void CoinsSystem::BuyCoins(int amount) {
  // Saturate instead of wrapping: a huge grant must never turn the balance negative.
  int64_t total = static_cast<int64_t>(GameSettings::Instance().NumCoins()) + amount;
  total = std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max());
  GameSettings::Instance().SetNumCoins(static_cast<int>(total));
  Notify(static_cast<int>(total));
}

void CoinsSystem::SpendCoins(int amount) {
  int64_t total = static_cast<int64_t>(GameSettings::Instance().NumCoins()) - amount;
  total = std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max());
  GameSettings::Instance().SetNumCoins(static_cast<int>(total));
  Notify(static_cast<int>(total));
}

CoinsSystem::SubscriptionId CoinsSystem::Subscribe(Callback callback) {
  SubscriptionId id = _nextId++;
  _onCoinsUpdated.emplace_back(id, std::move(callback));
  return id;
}

void CoinsSystem::Unsubscribe(SubscriptionId id) {
  std::erase_if(_onCoinsUpdated, [id](const auto& entry) { return entry.first == id; });
}

void CoinsSystem::Notify(int balance) {
  // A subscriber may unsubscribe while being notified.
  auto subscribers = _onCoinsUpdated;
  for (auto& [id, cb] : subscribers) cb(balance);
}

}  // namespace Brixel::Core
