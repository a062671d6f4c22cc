// The upload-status requests over the layer's test double: each name reaches its own
// handler (the "Json" name is not a longer form of the other), answers on the file thread with
// what the core says, and a signed-out core answers with a record of zeros.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/bindings/handler_fixture.h"
#include "zavenko/bindings/binding_hasuploadjobs.h"
#include "zavenko/bindings/binding_loadresultwavlist.h"

namespace zavtest {
namespace {

class UploadStatus : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    zavenko::binding_loadresultwavlist::createBindingDelegates(set_.get());
    zavenko::binding_hasuploadjobs::createBindingDelegates(set_.get());
  }
};

TEST_F(UploadStatus, EachNameGetsItsOwnAnswer) {
  std::string zeros;
  const bool pending = runner_->HasUploadJobsJson(zeros);
  const std::string b = pending ? "b:1" : "b:0";
  EXPECT_EQ(Ask("JsExt.HasUploadJobsJson#k"),
            std::vector<std::string>{"JsExt.HasUploadJobsJson#k=" + b + "|s:" + zeros});
  EXPECT_NE(zeros.find("\"totalupload\":0"), std::string::npos) << zeros;
  EXPECT_EQ(Ask("JsExt.HasUploadJobs#k"), std::vector<std::string>{"JsExt.HasUploadJobs#k=b:0"});
  EXPECT_EQ(Ask("JsExt.HasUploadJobsJson"),
            std::vector<std::string>{"JsExt.HasUploadJobsJson=" + b + "|s:" + zeros});
  const std::string loaded = runner_->LoadResultWavList() ? "b:1" : "b:0";
  EXPECT_EQ(Ask("JsExt.LoadResultWavList#1"),
            std::vector<std::string>{"JsExt.LoadResultWavList#1=" + loaded});
  EXPECT_FALSE(Offer("JsExt.HasUploadJobsX"));
}

TEST_F(UploadStatus, TheCoreIsAskedOnTheFileThread) {
  ASSERT_TRUE(Offer("JsExt.HasUploadJobs"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 1u);
  tasks_.RunUntilIdle();
  EXPECT_EQ(Sent().size(), 1u);
}

}  // namespace
}  // namespace zavtest
