// A program folder, an application core pointed at a fresh fake service, and a small
// request class whose URL and body the test chooses. Each test gets its own core, so the
// server clock and the handle pool start fresh.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/fake_service/fake_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_core.h"
#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/runner/zav_runner.h"

namespace zavtest {

class TestRequest : public zavenko::httpclient_abstract {
 public:
  TestRequest(std::string url, bool plain, int connect = 6, int total = 20, std::string body = "")
      : httpclient_abstract("", connect, total, plain),
        url_(std::move(url)),
        body_(std::move(body)) {}
  std::string BuildUrl() override {
    ++url_builds;
    return url_;
  }
  std::string BuildPostData() override { return body_; }
  int url_builds = 0;

 private:
  std::string url_;
  std::string body_;
};

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareProgramFolder(dir_);
    ASSERT_TRUE(fake_.Start());
    NewRunner();
  }

  void TearDown() override {
    // Every exchange removes its reply file, whatever its outcome.
    EXPECT_EQ(TempFiles(), std::vector<std::string>());
    fake_.Stop();
    runner_.reset();
  }

  // A fresh core: its clock is unset again.
  void NewRunner() {
    runner_.reset();
    runner_ = MakeTestCore(dir_, fake_.BaseUrl());
  }

  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Join("temp")))
      names.push_back(e.path().filename().string());
    return names;
  }

  std::string Url(const std::string& route) const { return fake_.BaseUrl() + route; }

  TempDir dir_;
  FakeService fake_;
  std::unique_ptr<zavenko::ZavRunner> runner_;
};

}  // namespace zavtest
