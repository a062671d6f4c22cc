// The request handlers over the layer's test double, with every handler file's delegate in
// the set, a program folder, a core and the fake service on 127.0.0.1. Messages are sent
// as the UI thread receives them; the test then runs the posted tasks itself.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/test_layer.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_core.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/runner/zav_runner.h"

namespace zavtest {

using zavenko::engine::ListValue;
using zavenko::engine::ProcessMessage;
using zavenko::engine::RefPtr;
using zavenko::engine::ThreadId;
using zavenko::engine::ValueType;

// "b:1", "i:5", "d:2.5", "s:text", joined by "|".
inline std::string Show(const ListValue& a) {
  std::string out;
  for (size_t i = 0; i < a.GetSize(); ++i) {
    if (i) out += "|";
    switch (a.GetType(i)) {
      case ValueType::kBool:
        out += std::string("b:") + (a.GetBool(i) ? "1" : "0");
        break;
      case ValueType::kInt:
        out += "i:" + std::to_string(a.GetInt(i));
        break;
      case ValueType::kDouble:
        out += "d:" + std::to_string(a.GetDouble(i));
        break;
      case ValueType::kString:
        out += "s:" + a.GetString(i);
        break;
      default:
        out += "?";
        break;
    }
  }
  return out;
}

template <class... T>
ListValue Args(T... values) {
  ListValue a;
  size_t i = 0;
  auto put = [&](auto v) {
    using V = decltype(v);
    if constexpr (std::is_same_v<V, bool>)
      a.SetBool(i++, v);
    else if constexpr (std::is_same_v<V, int>)
      a.SetInt(i++, v);
    else if constexpr (std::is_same_v<V, double>)
      a.SetDouble(i++, v);
    else
      a.SetString(i++, std::string(v));
  };
  (put(values), ...);
  return a;
}

class HandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareProgramFolder(dir_);
    ASSERT_TRUE(fake_.Start());
    runner_ = MakeTestCore(dir_, fake_.BaseUrl());
    set_ = std::make_unique<zavenko::MessageDelegateSet>();
    browser_ =
        RefPtr<zavenko::engine::testing::TestBrowser>(new zavenko::engine::testing::TestBrowser(3));
  }

  void TearDown() override {
    tasks_.RunUntilIdle();
    set_.reset();
    fake_.Stop();
    runner_.reset();
  }

  // Offers the message as the UI thread receives it; true when a delegate claimed it.
  bool Offer(const std::string& name, const ListValue& args = ListValue()) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    *m->GetArgumentList() = args;
    return set_->OnProcessMessageReceived(RefPtr<zavenko::engine::Browser>(browser_.get()), m);
  }

  // Offers, runs every posted task, and answers the messages the browser got, as
  // "name=shown arguments", then forgets them.
  std::vector<std::string> Ask(const std::string& name, const ListValue& args = ListValue()) {
    Offer(name, args);
    tasks_.RunUntilIdle();
    return Sent();
  }

  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (auto& m : browser_->sent()) out.push_back(m->GetName() + "=" + Show(m->args()));
    browser_->ClearSent();
    return out;
  }

  TempDir dir_;
  FakeService fake_;
  zavenko::engine::testing::TestTaskBackend tasks_;
  std::unique_ptr<zavenko::ZavRunner> runner_;
  std::unique_ptr<zavenko::MessageDelegateSet> set_;
  RefPtr<zavenko::engine::testing::TestBrowser> browser_;
};

}  // namespace zavtest
