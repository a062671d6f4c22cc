// A handle of one of the core's libcurl pools, given back (the pool resets it) however the
// transfer that uses it ends. Lives on the thread of that transfer.
#pragma once

#include <curl/curl.h>

#include "zavenko/runner/zav_runner.h"

namespace zavenko {

template <CURL* (ZavRunner::*Acquire)(), bool (ZavRunner::*Release)(CURL*)>
class PooledCurl {
 public:
  // Null (no handle) without a core or when the pool has none to give.
  explicit PooledCurl(ZavRunner* runner)
      : runner_(runner), curl_(runner ? (runner->*Acquire)() : nullptr) {}
  ~PooledCurl() {
    if (curl_) (runner_->*Release)(curl_);
  }
  PooledCurl(const PooledCurl&) = delete;
  PooledCurl& operator=(const PooledCurl&) = delete;
  CURL* get() const { return curl_; }

 private:
  ZavRunner* runner_;
  CURL* curl_;
};

// The exchanges' pool.
using ExchangeCurl = PooledCurl<&ZavRunner::AcquireCurlHandle, &ZavRunner::ReleaseCurlHandle>;
// The two recording-upload threads' pool.
using WavUploadCurl =
    PooledCurl<&ZavRunner::AcquireWavUploadCurl, &ZavRunner::ReleaseWavUploadCurl>;
// The unit downloads' pool.
using UnitDownloadCurl =
    PooledCurl<&ZavRunner::AcquireUnitDownloadCurl, &ZavRunner::ReleaseUnitDownloadCurl>;
// The interface cache downloads' pool.
using IfcDownloadCurl =
    PooledCurl<&ZavRunner::AcquireIfcDownloadCurl, &ZavRunner::ReleaseIfcDownloadCurl>;

}  // namespace zavenko
