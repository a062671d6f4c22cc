// Job records of the singleton's six job pools. A poster fills one, the pool's job map owns
// it from then on, and the worker finds it by the job id it was queued with; the record is
// used by that one job at a time, between its get and its remove.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/runner/zav_browser_ref.h"

namespace zavenko {

// Reply target and name shared by the records whose job answers a page.
struct JobInfoBase {
  int32_t jobId = 0;
  std::string msgName;
  BrowserRef browser;  // Null when the asker has no browser.
};

// Unit downloads and queued evaluations; the meaning of the numbers and texts belongs to the
// poster (unit type, unit id, remote path and extra parameters for a download).
struct JobInfo : JobInfoBase {
  int32_t number1 = 0;
  int32_t number2 = 0;
  std::string text1;
  std::string text2;
};

struct UploadJobInfo : JobInfoBase {
  int32_t userId = 0;
  std::string uuid;
  std::string filePath;
  std::u16string recordingName;  // As the page gave it.
  int32_t uploadId = 0;
};

struct RecordJobInfo : JobInfoBase {
  std::string callbackKey;
  int32_t browserId = 0;
  double seconds = 0;
};

struct ExamMsgJobInfo : JobInfoBase {
  int32_t messageId = 0;
  std::string text;
};

// Interface-cache downloads answer no page, so they carry no name and no browser.
struct IfcJobInfo {
  int32_t jobId = 0;
  int32_t number = 0;
  std::string url;
};

}  // namespace zavenko
