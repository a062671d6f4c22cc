// What the two book-list requests ("JsExt.SyncBookList", "JsExt.SyncBookListTeacher") share:
// the signed-in user's four book catalogues fetched page by page, and, once per run of the
// program, the word-exercise and the three library catalogues of the resource server. File
// thread only.
#pragma once

namespace zavenko {

// The book list from the service. The teacher's list asks again after a failed transfer (at
// once, once) and after a refused reply (after 2000 ms, up to three more times), each time
// with a fresh request. True when the list was stored to its last page and its stamp kept.
bool SyncBookCatalog(bool teacher);

// Unless done already in this run (or since the resources were cleared): the word-exercise
// catalogue, then the listening, vocabulary and grammar libraries, each step on its own, a
// failure in one not keeping the next from running. Marks the run's book list as synced.
void SyncResourceCatalogsOnce();

}  // namespace zavenko
