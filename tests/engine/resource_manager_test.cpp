/*
 * Exercises the path of a resource request from address to body, and the helpers around it.
 * ResourceManager first passes the address through the URL filter, then offers the request to its
 * providers by order until one returns true, and the answer reaches the callback as a
 * ResourceHandler. PrefixProvider plays the providers and writes each offer to a log the test
 * owns, so the log shows who was asked and with which address. The remaining tests cover stream
 * readers, header lookup, MIME types and the rewriting of page addresses.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/impl/protocol.h"
#include "engine/resource.h"
#include "platform/unique_file.h"

namespace zavenko {
namespace engine {
namespace {

// Takes requests whose address begins with `prefix`, answering with `body`, or declines.
class PrefixProvider : public ResourceManager::Provider {
 public:
  // The log is borrowed, so it has to outlive the manager that owns the provider; the tests
  // declare it first for that reason.
  PrefixProvider(std::string prefix, std::string body, std::vector<std::string>* log)
      : prefix_(std::move(prefix)), body_(std::move(body)), log_(log) {}
  // Logs before looking at the prefix, so declined offers show up too. Returning false passes the
  // request on to the next provider, while true claims it even if Continue is not called.
  bool OnRequest(RefPtr<ResourceManager::PendingRequest> request) override {
    log_->push_back(body_ + ":" + request->url());
    if (request->url().rfind(prefix_, 0) != 0) return false;
    // The body "keep" doubles as a switch: this provider claims the request and lets its reference
    // go on return.
    if (body_ == "keep") return true;  // takes the request and never continues it
    request->Continue(
        MakeRef<StreamResourceHandler>("text/plain", StreamReader::CreateForData(body_)));
    return true;
  }

 private:
  std::string prefix_, body_;
  std::vector<std::string>* log_;
};

// Reads to the end through a four-byte buffer, so "second" takes at least two reads and a handler
// that loses its position between them would be noticed.
std::string Body(const RefPtr<ResourceHandler>& h) {
  std::string out;
  char buf[4];
  int n = 0;
  while (h->ReadResponse(buf, sizeof buf, &n, nullptr)) out.append(buf, n);
  return out;
}

TEST(ResourceManager, FilterThenProvidersByOrderUntilOneTakesIt) {
  std::vector<std::string> log;
  RefPtr<ResourceManager> m(new ResourceManager());
  m->SetUrlFilter(
      [](const std::string& url) { return url == "http://site/sso" ? "http://b/x" : url; },
      {ResourceManager::WatchedAddress{"http://site/sso", {}}});
  m->AddProvider(std::make_unique<PrefixProvider>("http://b/", "second", &log), 5, "");
  m->AddProvider(std::make_unique<PrefixProvider>("http://a/", "first", &log), 0, "");
  m->AddProvider(std::make_unique<PrefixProvider>("http://b/", "third", &log), 5, "");
  ASSERT_EQ(m->GetWatchedAddresses().size(), 1u);
  EXPECT_EQ(m->GetWatchedAddresses()[0].address, "http://site/sso");

  RefPtr<ResourceHandler> got;
  auto req = MakeRef<Request>("http://site/sso", "GET", HeaderMap());
  ASSERT_TRUE(m->Handle(req, [&](RefPtr<ResourceHandler> h) { got = h; }));
  EXPECT_EQ(log, (std::vector<std::string>{"first:http://b/x", "second:http://b/x"}));
  ASSERT_TRUE(got);
  Response resp;
  int64_t len = 0;
  got->GetResponseHeaders(&resp, &len, nullptr);
  EXPECT_EQ(resp.status, 200);
  EXPECT_EQ(len, 6);
  EXPECT_EQ(Body(got), "second");

  bool called = false;
  // When no provider takes the request, Handle returns false and leaves the callback alone.
  EXPECT_FALSE(m->Handle(MakeRef<Request>("http://c/", "GET", HeaderMap()),
                         [&](RefPtr<ResourceHandler>) { called = true; }));
  EXPECT_FALSE(called);
}

TEST(ResourceManager, ATakenRequestNeverContinuedFailsInsteadOfHanging) {
  std::vector<std::string> log;
  RefPtr<ResourceManager> m(new ResourceManager());
  m->AddProvider(std::make_unique<PrefixProvider>("http://a/", "keep", &log), 0, "");
  bool called = false;
  // Starts out non-null, so the last check proves that the callback delivered a null handler and
  // did not merely leave the variable as it was.
  RefPtr<ResourceHandler> got(new StreamResourceHandler("x", nullptr));
  ASSERT_TRUE(
      m->Handle(MakeRef<Request>("http://a/", "GET", HeaderMap()), [&](RefPtr<ResourceHandler> h) {
        called = true;
        got = h;
      }));
  EXPECT_TRUE(called);
  EXPECT_FALSE(got);
}

TEST(StreamReader, FileAndDataReadersSeekAndReport) {
  std::string path = ::testing::TempDir() + "engine_stream_reader.bin";
  {
    // The inner scope closes the file, which flushes the ten bytes before a reader opens it.
    platform::UniqueFile f(fopen(path.c_str(), "wb"));
    fputs("0123456789", f.get());
  }
  for (RefPtr<StreamReader> r :
       {StreamReader::CreateForFile(path), StreamReader::CreateForData("0123456789")}) {
    ASSERT_TRUE(r);
    char buf[8] = {};
    // Three back from the end of ten bytes is position 7. The read asks for eight and gets the
    // three that are left; the zeroed buffer ends the text for EXPECT_STREQ.
    EXPECT_EQ(r->Seek(-3, SEEK_END), 0);
    EXPECT_EQ(r->Tell(), 7);
    EXPECT_EQ(r->Read(buf, 1, 8), 3u);
    EXPECT_STREQ(buf, "789");
  }
  EXPECT_FALSE(StreamReader::CreateForFile(path + ".missing"));
  remove(path.c_str());
  Request req("u", "GET", HeaderMap{{"range", "bytes=1-"}});
  EXPECT_EQ(req.GetHeader("Range"), "bytes=1-");  // names ignore case
}

TEST(MimeType, TheSystemTableByExtension) {
  struct Case {
    const char* ext;
    const char* mime;
  } cases[] = {{"html", "text/html"}, {"png", "image/png"},
               {"mp4", "video/mp4"},  {"mp3", "audio/mpeg"},
               {"css", "text/css"},   {"json", "application/json"},
               {"zzzq", ""},          {"", ""}};
  // An extension the table does not know, or an empty one, gives an empty type.
  for (const Case& c : cases) EXPECT_EQ(GetMimeType(c.ext), c.mime) << c.ext;
}

}  // namespace
}  // namespace engine
}  // namespace zavenko

namespace zavenko {
namespace engine {
namespace {

TEST(AddressRewrite, ProgramPagesAndMarkedWatchedAddressesMoveToOurScheme) {
  // The first line of an entry is the address, and the lines after it are query markers of which
  // one must be present. An entry without markers matches on its address alone. So
  // "?uid=3&code=AbC" moves because of "code=", whereas "#code=1" stays, as the fragment does not
  // count. The new address keeps the page name, query and fragment.
  const std::vector<std::string> watched = {"http://site/new_download.html\ncode=\nToken=",
                                            "http://site/any.html"};
  struct Case {
    const char* uri;
    const char* target;  // "" stays
  } cases[] = {
      {"http://webapps/rorivivozu/index.html?x=1", "vidavo://webapps/rorivivozu/index.html?x=1"},
      {"http://webappsx/a.html", ""},
      {"http://site/new_download.html?uid=3&code=AbC",
       "vidavo://webapps/new_download.html?uid=3&code=AbC"},
      {"http://site/new_download.html?Token=x#top",
       "vidavo://webapps/new_download.html?Token=x#top"},
      {"http://site/new_download.html?uid=3", ""},  // no sign-on value: the web site answers
      {"http://site/new_download.html#code=1", ""},
      {"http://site/new_download.htmlx?code=1", ""},
      {"http://site/any.html", "vidavo://webapps/any.html"},
      {"http://other/new_download.html?code=1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(impl::RewriteAddress(c.uri, watched), c.target) << c.uri;
}

}  // namespace
}  // namespace engine
}  // namespace zavenko
