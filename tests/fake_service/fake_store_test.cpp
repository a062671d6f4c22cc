// The store's endpoints refuse what the service refuses, so a client test that passes
// against them shows the client sent what the service takes: unknown sessions, malformed
// pages, a forged cartoon signature or points record, an incomplete batch item.
#include "tests/fake_service/fake_store.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/fake_service/fake_codec.h"
#include "tests/fake_service/fake_service.h"

namespace zavtest {
namespace {

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// GET, or POST of a form when `form` is given; the reply body.
std::string Fetch(const std::string& url, const std::string* form = nullptr) {
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  std::string body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  if (form) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, form->c_str());
  if (curl_easy_perform(curl.get()) != CURLE_OK) return "<transfer failed>";
  return body;
}

TEST(FakeStore, RefusesWhatTheServiceRefuses) {
  FakeService service;
  FakeStore store;
  store.Attach(service);
  service.SetRequireProof(false);  // these requests reach the handlers
  FakeAccount a;
  a.userName = "t";
  a.userId = 7;
  a.sessionKey = 900007;
  service.AddAccount(a);
  ASSERT_TRUE(service.Start());
  const std::string base = service.BaseUrl();
  const std::string good_points = service.Encipher(
      R"({"sessionKey":"900007","remark":"","objId":"1","fraction":"1","action_value":"1",)"
      R"("createTime":"t","type":"1"})");

  struct Case {
    std::string route_and_query;
    std::string form;  // empty: GET
    std::string refusal;
  } cases[] = {
      {"index.do?action=booklist_new&sessionKey=1&timestamp=&pageNum=0", "", R"("result":false)"},
      {"index.do?action=tasklist&sessionKey=900007&timestamp=&pageNum=-1", "", R"("result":false)"},
      {"index.do?action=tasklist&sessionKey=900007&pageNum=0", "", R"("result":false)"},
      {"index.do?action=getPaperResultList&sessionKey=900007&timestamp=&pageSize=50&pageNum=0", "",
       R"("result":false)"},
      {"zavGate/api/data/cartoon/getCartoonList?zavAccessToken=&difficulty=&machineId=M"
       "&terminalType=3&terminalVersion=2.0&timestamp=20260101120000"
       "&uuid=0f8fad5b-d9cb-469f-a165-70867728950e&sign=00&page=1",
       "", R"("code":401)"},
      {"zavInterface/action/getActivityListStage.do?version=v2&stageIds=1%3BDROP", "",
       R"("code":1)"},
      {"store.do?action=sendIntegration&data=" + good_points.substr(2), "", R"("result":false)"},
      {"index.do?action=sendBatchResult&sessionKey=900007&objId=9",
       "data=" + FakePercentEncode(R"([{"unitId":"1","type":"8"}])"), R"("result":false)"},
      {"index.do?action=sendResult", "sessionKey=900007&objId=0", R"("result":false)"},
      {"index.do?action=sendResult",
       "sessionKey=900007&objId=0&unitId=1&type=8&actionType=x&fraction=1&UUID=u&taskTime=t"
       "&state=0&fileNo=0&files=",
       R"("result":false)"},
  };
  for (const auto& c : cases) {
    const std::string body = Fetch(base + c.route_and_query, c.form.empty() ? nullptr : &c.form);
    EXPECT_NE(body.find(c.refusal), std::string::npos) << c.route_and_query << " -> " << body;
  }
  EXPECT_TRUE(store.Submissions().empty());
  EXPECT_TRUE(store.Results().empty());

  // The well-formed record is taken.
  EXPECT_EQ(Fetch(base + "store.do?action=sendIntegration&data=" + good_points),
            R"({"result":true})");
  EXPECT_EQ(store.Submissions().size(), 1u);
  service.Stop();
}

}  // namespace
}  // namespace zavtest
