// The handler of "vidavo://webapps/": pages, templates and media of the program folder, media
// answered with byte ranges. A frame's document that the program has no page for (no such
// file, or a template no controller serves) is answered with the load-error page, so the
// frame that asked shows it; any other request for it fails. Downloaded files are data
// there: nothing below the unit folder is served as a frame's document, a script or a
// template, and only the pages folder's templates are rendered. The same handler serves the
// downloaded pages' own scheme (zavenko/util/downloaded_pages.h) from their unit folder,
// where nothing is rendered. Runs on the IO thread; one handler per request.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/resource.h"

namespace zavenko {

// Registers the factories for "vidavo" and the domain "webapps", serving the program folder
// `app_dir` (ending in "/"), and for the downloaded pages' scheme. Once, after the engine has
// started.
void RegisterSchemeHandlers(const std::string& app_dir);

// The URL up to its first "#" or "?".
std::string StripQueryAndFragment(const std::string& url);
// The type of the text after the last "." of the stripped URL; "text/html" when there is
// none or the table has none.
std::string GetUrlMimeType(const std::string& url);

// A "Range" header read for a file of `size` bytes. A header that is absent, of another unit
// or unreadable is ignored (the whole file, 200); several ranges, a reversed range or one
// beginning past the end cannot be satisfied (416); a last byte past the end is cut to it.
struct ByteRange {
  enum Kind { kWhole, kPartial, kUnsatisfiable };
  Kind kind = kWhole;
  int64_t first = 0;
  int64_t last = 0;
};
ByteRange ParseByteRange(const std::string& header, int64_t size);

// Whether `request` asks for the document of a frame (the main frame or any inner one), as
// WebKit asks for it: with its document "Accept" header, "text/html" first. Pictures,
// scripts, style sheets, media and script requests ask with other headers.
bool IsDocumentRequest(const engine::Request& request);

// Which origin a handler serves.
enum class ServedPages { kProgram, kDownloaded };

class ZavSchemeHandlerFactory : public engine::SchemeHandlerFactory {
 public:
  explicit ZavSchemeHandlerFactory(std::string app_dir, ServedPages pages = ServedPages::kProgram)
      : app_dir_(std::move(app_dir)), pages_(pages) {}
  engine::RefPtr<engine::ResourceHandler> Create(engine::RefPtr<engine::Browser> browser,
                                                 engine::RefPtr<engine::Frame> frame,
                                                 const std::string& scheme_name,
                                                 engine::RefPtr<engine::Request> request) override;

 private:
  const std::string app_dir_;
  const ServedPages pages_;
};

class ZavSchemeHandler : public engine::ResourceHandler {
 public:
  explicit ZavSchemeHandler(std::string app_dir, ServedPages pages = ServedPages::kProgram)
      : app_dir_(std::move(app_dir)), pages_(pages) {}
  bool ProcessRequest(engine::RefPtr<engine::Request> request,
                      engine::RefPtr<engine::Callback> callback) override;
  void GetResponseHeaders(engine::Response* response, int64_t* response_length,
                          std::string* redirect_url) override;
  bool ReadResponse(void* data_out, int bytes_to_read, int* bytes_read,
                    engine::RefPtr<engine::Callback> callback) override;
  void Cancel() override {}
  bool CanGetCookie() const { return true; }
  bool CanSetCookie() const { return true; }

 private:
  int64_t AnswerEnd() const;

  std::mutex lock_;   // held for the whole of ProcessRequest and ReadResponse
  int status_ = 200;  // of an answer that is not media
  std::string mime_type_;
  int64_t offset_ = 0;
  int64_t size_ = 0;
  int64_t range_first_ = 0;
  int64_t range_last_ = 0;
  ByteRange::Kind range_kind_ = ByteRange::kWhole;
  bool media_ = false;
  const std::string app_dir_;
  const ServedPages pages_;
  engine::RefPtr<engine::StreamReader> stream_reader_;
};

}  // namespace zavenko
