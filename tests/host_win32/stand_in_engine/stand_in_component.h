#pragma once

#include <engine/engine.h>

#include <string>
#include <utility>

namespace stand_in {

// The empty component every stand-in registration function publishes; it names the component
// whose registration function made it.
class Component final : public engine::Component {
 public:
  explicit Component(std::string madeFor) : madeFor_(std::move(madeFor)) {}
  const std::string& madeFor() const { return madeFor_; }

 private:
  std::string madeFor_;
};

}  // namespace stand_in
