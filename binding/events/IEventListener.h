// What a game event calls: an order that places it among the event's listeners, and the call.
#pragma once

namespace Haldor::Event {

class IEventListener {
 public:
  virtual ~IEventListener() = default;
  virtual int Order() const = 0;
  virtual void OnEventRaised() = 0;
};

}  // namespace Haldor::Event
