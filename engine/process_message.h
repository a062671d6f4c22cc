// A message between the browser process and a renderer: a name and a list of typed arguments.
#pragma once

#include <string>

#include "engine/ref_counted.h"
#include "engine/values.h"

namespace zavenko {
namespace engine {

class ProcessMessage : public RefCounted {
 public:
  static RefPtr<ProcessMessage> Create(const std::string& name) {
    return RefPtr<ProcessMessage>(new ProcessMessage(name));
  }
  const std::string& GetName() const { return name_; }
  ListValue* GetArgumentList() { return &args_; }
  const ListValue& args() const { return args_; }
  RefPtr<ProcessMessage> Copy() const {
    RefPtr<ProcessMessage> m = Create(name_);
    m->args_ = args_;
    return m;
  }

 private:
  explicit ProcessMessage(const std::string& name) : name_(name) {}
  std::string name_;
  ListValue args_;
};

}  // namespace engine
}  // namespace zavenko
