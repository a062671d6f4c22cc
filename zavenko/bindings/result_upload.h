// "JsExt.SyncResultList"'s work: everything the signed-in user produced locally that the
// service has not taken yet (practice, task, activity results, published dubbings, exam-paper
// scores, points records) goes to the service, and on request the result list and the shared
// dubbings come back. File thread only.
//
// Rows are walked in "_ID" order. A transfer that fails ends its step (the service is not
// answering); a row the service refuses is marked and passed over, so one bad row never
// keeps later ones from going. A refused row is offered again by later requests, at most
// kMaxRefusalsPerRun times in one run of the program. Nothing is marked as sent that the
// service did not take.
#pragma once

#include <string>

#include "zavenko/bindings/list_sync_delegate.h"

namespace zavenko {

constexpr int kMaxRefusalsPerRun = 3;

// Sends every pending row; true when each was taken.
bool UploadPendingResults();

// Starts the result list, then the shared-dubbing list, each from its stamp and each walked
// page by page as file-thread tasks (other requests are answered between two pages; a walk
// whose sign-in has ended stores nothing). `done` runs on FILE after the second walk: true
// when at least one of them was stored to its last page.
void DownloadResultLists(ListSyncDone done);

// The names of a result's recordings as the service knows them: each ";"-separated item of
// `send_data` (empty ones dropped) as uuid "@" user id "@" item ".mp3", joined with "$".
std::string ResultRecordingNames(const std::string& send_data, const std::string& uuid,
                                 int user_id);

// Forgets the refusals counted so far (a new run, for tests).
void ResetRefusalCountsForTesting();

}  // namespace zavenko
