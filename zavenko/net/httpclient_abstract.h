// The base of every request to the service's servers. An endpoint class supplies the URL
// (and a POST's form body); the base runs the whole transfer on a pooled libcurl handle:
// the proof headers, time-outs, redirects (followed here, hop by hop), the size cap, the
// temporary reply file, the reply's conversion and the failure log line. It knows nothing of
// JSON or XML.
//
// A request object lives on its caller's stack for one exchange (two for a token sign-in)
// and belongs to that one thread. What exchanges share (handle pool, proof counter, server
// clock, log) is safe by its own locks; the base takes none.
#pragma once

#include <string>

namespace zavenko {

class httpclient_abstract {
 public:
  // A connect time-out of 0 or less becomes 6 s, a total time-out of 0 or less 20 s.
  httpclient_abstract(const std::string& base_url, int connect_timeout, int total_timeout,
                      bool plain);
  virtual ~httpclient_abstract();
  httpclient_abstract(const httpclient_abstract&) = delete;
  httpclient_abstract& operator=(const httpclient_abstract&) = delete;

  // True when the transfer completed; the reply is then in GetResponse(). An HTTP error
  // status still counts as a completed transfer: the endpoint's reply check judges the body.
  // False, with an empty reply, when the reply decodes to more than the build setting
  // max_reply_bytes, when a text reply (every one but a plain GET's) holds a NUL byte, or
  // when a redirect is refused (see ClassifyRedirect) or an eleventh one comes.
  virtual bool ExecuteGet() final;
  virtual std::string GetResponse() final;
  virtual bool ExecutePost() final;

  // The full request URL; the base form is the base address itself.
  virtual std::string BuildUrl();
  // The form body of a POST; empty in the base form.
  virtual std::string BuildPostData();

  int connect_timeout() const { return connectTimeout; }
  int total_timeout() const { return totalTimeout; }
  bool is_plain() const { return plain; }
  // The HTTP status of the last exchange's final answer; 0 before one completed.
  long GetHttpStatus() const { return httpStatus; }
  // Whether that status is 2xx: replies stored as content must be, an error page never is.
  bool IsSuccessStatus() const { return httpStatus >= 200 && httpStatus < 300; }

 protected:
  bool doExcuteRequest();
  bool doExcutePost();

  std::string baseUrl;
  std::string response;  // reply of the last exchange; emptied when an exchange starts
  int connectTimeout;    // seconds
  int totalTimeout;      // seconds
  bool plain;            // no proof headers, web-site Referer, reply left as received (GET)
  long httpStatus = 0;   // status of the last exchange's final answer

 private:
  bool Transfer(bool post);
};

// How the base treats one redirect, from `from` to `to`, of an exchange that began at
// `first_url`. The proof headers are meant for the service's own server only, so they go
// along only while host and port stay those of the first request; a redirect never leaves
// the web's protocols nor falls back from https to http.
enum class RedirectHop { kRefused, kWithoutProof, kWithProof };
RedirectHop ClassifyRedirect(const std::string& first_url, const std::string& from,
                             const std::string& to);

// The URL as it may be logged: the values of the secret query parameters ("pwd", "token",
// "sessionKey", "zavAccessToken", "data") are left out, their names and "=" stay.
std::string BlankSecretsInUrl(const std::string& url);

}  // namespace zavenko
