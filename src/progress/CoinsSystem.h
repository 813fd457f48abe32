// The coin balance: the one place that changes it, and its subscribers.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Object.h"

namespace Brixel::Core {

class CoinsSystem : public Brixel::Engine::Component {
 public:
  using Callback = std::function<void(int)>;
  // Subscriptions are identified by the id Subscribe returns, since std::function has no equality.
  using SubscriptionId = int;

  void BuyCoins(int amount);
  void SpendCoins(int amount);
  SubscriptionId Subscribe(Callback callback);
  void Unsubscribe(SubscriptionId id);

 private:
  void Notify(int balance);
  std::vector<std::pair<SubscriptionId, Callback>> _onCoinsUpdated;
  SubscriptionId _nextId = 1;
};

}  // namespace Brixel::Core
