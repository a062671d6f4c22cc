// "JsExt.IfcDownload" (the exact name only), [int group, string address]: the address is
// fetched in the background into the interface cache, "if_cache_dl/<group>/" in the program
// folder, under a name made from the address. No reply, no progress. The request only queues
// a job on the interface-cache pool (retrying every 100 ms while the pool is full); the
// transfer runs on a pool thread.
#pragma once

#include <string>

namespace zavenko {

class MessageDelegateSet;

namespace binding_ifcdownload {
void createBindingDelegates(MessageDelegateSet* set);

// The cache file name of an address: the Base64 text of its bytes, with "/" written as "_" so
// that every name stays one plain name of its group's folder.
std::string CacheFileName(const std::string& url);

// The pool's worker: fetches the job's address when it is http or https to an allowed host,
// and keeps the body only when the answer was 2xx, complete and within the download size cap
// (it replaces an earlier copy whole; a failed fetch leaves the earlier copy as it was).
void IfcDownloadWorker(void* job_id_arg);
}  // namespace binding_ifcdownload

}  // namespace zavenko
