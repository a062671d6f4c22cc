// The fake service's own store of content: contests and their stages (more lists join it),
// and every form it received. Its endpoints answer from it in the service's wire format,
// written here apart from the client's parsers, so that a test which stores what the store
// serves checks the client against an independent reading of the format.
//
// Attach() registers the endpoints on a service; the store must outlive that service's
// running. All members are safe to call from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zavtest {

class FakeService;

struct FakeActivity {
  int stageId = 0;
  int id = 0;  // the activity
  std::string cityId, name, description, img;
  int64_t startTime = 0, endTime = 0;  // ms since 1970
  int isHome = 0, isHot = 0, activityType = 0, status = 0;
  std::string statusDesc, url, organizer;
  int belongType = -1;
  bool past = false;  // listed by the history endpoint instead of the home one
};

struct FakeStage {
  int stageId = 0;
  std::string name, actionOneTitle, actionOneUrl, actionTwoTitle, actionTwoUrl, areaTips,
      noneAreaTips;
  int showScore = 0, trainingType = 0;
  std::string resGroupList = "[]";  // JSON text sent as it is
};

// One form the service accepted: its route and its fields, decoded.
struct FakeSubmission {
  std::string route;
  std::map<std::string, std::string> fields;
};

class FakeStore {
 public:
  void Attach(FakeService& service);

  void AddActivity(const FakeActivity& activity);
  void AddStage(const FakeStage& stage);
  std::vector<FakeActivity> Activities() const;
  std::vector<FakeStage> Stages() const;

  std::vector<FakeSubmission> Submissions() const;
  void AddSubmission(FakeSubmission submission);

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::vector<FakeActivity> activities_;
  std::vector<FakeStage> stages_;
  std::vector<FakeSubmission> submissions_;
};

}  // namespace zavtest
