// Crash reporting of the client: installed first thing in every process, it leaves a report
// folder for a crash (what happened, a back trace, program name and version, a picture of the
// main window) and tells the
// exam-lockdown window (notice 2026) before the process ends. Reports hold no database
// files and no secrets. They are sent to the report address by the next start of the
// client (SendPendingCrashReports), outside the process that crashed.
#pragma once

#include <string>

namespace zavenko {

// Program name and version in every report.
extern const char kCrashAppName[];     // "扎文柯教师端"
extern const char kCrashAppVersion[];  // "2.0"

// Where reports wait to be sent, ending in "/": a folder of the user's state folder, outside
// the program folder that pages are served from ("" without a home folder).
std::string CrashReportFolder();
// Tests point reports elsewhere (empty: back to CrashReportFolder's default).
void SetCrashReportFolder(const std::string& folder);

// The report address: the server base address with "index.do?action=sendErr".
std::string CrashReportUrl();

// The picture program beside the executable that takes the main window's picture.
extern const char kCrashPictureProgram[];  // "zavclient_crash_picture"

bool InstallCrashReporter();
void UninstallCrashReporter();

// The main window, by its X window id, whose picture a crash report holds (0: none).
void SetCrashReportWindow(unsigned long window_id);

// Runs inside the crash handler: sends notice 2026 to the exam-lockdown window (5 s at
// most) and answers true so the report goes on. Async-signal-safe.
bool CrashCallback();

// Posts every complete report waiting in CrashReportFolder() to `url` and deletes the ones
// the server took (HTTP 2xx). Answers the number sent. Runs on a worker thread at start-up.
int SendPendingCrashReports(const std::string& url);

}  // namespace zavenko
