// What the two book-list requests ("JsExt.SyncBookList", "JsExt.SyncBookListTeacher") share:
// the signed-in user's four book catalogues fetched page by page, and, once per run of the
// program, the word-exercise and the three library catalogues of the resource server. File
// thread only.
//
// The book list walks its pages as file-thread tasks (StartStagedListWalk), so other requests
// are answered between two pages however many pages the service announces; the walk is
// given up, storing nothing, once the sign-in it began for has ended.
#pragma once

#include "zavenko/bindings/list_sync_delegate.h"

namespace zavenko {

// Starts the book list from the service; `done` runs on FILE once the walk has ended, true
// when the list was stored to its last page and its stamp kept. The teacher's list asks
// again for a page after a failed transfer (at once, once) and after a refused reply (after
// 2000 ms, up to three more times), each time with a fresh request.
void SyncBookCatalog(bool teacher, ListSyncDone done);

// Unless done already in this run (or since the resources were cleared): the word-exercise
// catalogue, then the listening, vocabulary and grammar libraries, each step on its own, a
// failure in one not keeping the next from running. Marks the run's book list as synced.
void SyncResourceCatalogsOnce();

}  // namespace zavenko
