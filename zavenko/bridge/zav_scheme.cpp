#include "zavenko/bridge/zav_scheme.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "zavenko/bridge/zav_load_error_page.h"
#include "zavenko/bridge/zav_page_files.h"
#include "zavenko/bridge/zav_render_entry.h"
#include "zavenko/bridge/zav_unit_pages.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool HasPrefix(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Names that a browser runs as a document or a script: a downloaded one runs only under the
// downloaded pages' scheme.
bool IsActiveContentName(const std::string& path) {
  static const char* const kActive[] = {".html", ".htm", ".xhtml", ".xht", ".shtml",
                                        ".js",   ".mjs", ".tpl",   ".svg"};
  for (const char* ext : kActive) {
    const size_t n = strlen(ext);
    if (path.size() >= n && strcasecmp(path.c_str() + path.size() - n, ext) == 0) return true;
  }
  return false;
}

int64_t StreamSize(engine::StreamReader* r) {
  if (r->Seek(0, SEEK_END) != 0) return 0;
  int64_t size = r->Tell();
  r->Seek(0, SEEK_SET);
  return size > 0 ? size : 0;
}

}  // namespace

void RegisterSchemeHandlers(const std::string& app_dir) {
  engine::RegisterSchemeHandlerFactory("vidavo", "webapps",
                                       engine::MakeRef<ZavSchemeHandlerFactory>(app_dir));
  engine::RegisterSchemeHandlerFactory(
      engine::kDownloadedPageScheme, "",
      engine::MakeRef<ZavSchemeHandlerFactory>(app_dir, ServedPages::kDownloaded));
}

std::string StripQueryAndFragment(const std::string& url) {
  size_t cut = url.find_first_of("#?");
  return cut == std::string::npos ? url : url.substr(0, cut);
}

std::string GetUrlMimeType(const std::string& url) {
  std::string stripped = StripQueryAndFragment(url);
  size_t dot = stripped.rfind('.');
  if (dot != std::string::npos) {
    std::string mime = engine::GetMimeType(stripped.substr(dot + 1));
    if (!mime.empty()) return mime;
  }
  // Never guess a page from an unknown name: WebKit would run it as HTML.
  return "application/octet-stream";
}

ByteRange ParseByteRange(const std::string& header, int64_t size) {
  ByteRange r;
  std::string value = Trim(header);
  if (value.size() < 6 || strncasecmp(value.c_str(), "bytes=", 6) != 0) return r;
  std::string range_text = Trim(value.substr(6));
  // One range only: the answer carries no multipart body.
  if (range_text.find(',') != std::string::npos) {
    r.kind = ByteRange::kUnsatisfiable;
    return r;
  }
  size_t dash = range_text.find('-');
  if (dash == std::string::npos) return r;
  std::string a = Trim(range_text.substr(0, dash)), b = Trim(range_text.substr(dash + 1));
  if (a.empty()) {
    // A suffix: the last N bytes.
    if (!AllDigits(b)) return r;
    const int64_t n = ReadLeadingInt64(b);  // a count beyond 64 bits asks for everything
    if (n == 0 || size == 0) {
      r.kind = ByteRange::kUnsatisfiable;
      return r;
    }
    r.kind = ByteRange::kPartial;
    r.first = n >= size ? 0 : size - n;
    r.last = size - 1;
    return r;
  }
  if (!AllDigits(a) || (!b.empty() && !AllDigits(b))) return r;
  bool first_beyond = false;
  const int64_t first = ReadLeadingInt64(a, &first_beyond);
  if (first_beyond || first >= size) {
    r.kind = ByteRange::kUnsatisfiable;
    return r;
  }
  // An end beyond 64 bits reads as the largest one, as an open end does.
  const int64_t last = b.empty() ? INT64_MAX : ReadLeadingInt64(b);
  if (last < first) {
    r.kind = ByteRange::kUnsatisfiable;
    return r;
  }
  r.kind = ByteRange::kPartial;
  r.first = first;
  r.last = last < size ? last : size - 1;
  return r;
}

bool IsDocumentRequest(const engine::Request& request) {
  return request.GetHeader("Accept").rfind("text/html", 0) == 0;
}

engine::RefPtr<engine::ResourceHandler> ZavSchemeHandlerFactory::Create(
    engine::RefPtr<engine::Browser>, engine::RefPtr<engine::Frame>, const std::string&,
    engine::RefPtr<engine::Request>) {
  return engine::MakeRef<ZavSchemeHandler>(app_dir_, pages_);
}

bool ZavSchemeHandler::ProcessRequest(engine::RefPtr<engine::Request> request,
                                      engine::RefPtr<engine::Callback> callback) {
  std::lock_guard<std::mutex> guard(lock_);
  std::string path, query, file;
  const bool downloaded = pages_ == ServedPages::kDownloaded;
  if (SplitPageUrl(request->GetURL(), &path, &query) && !path.empty()) {
    file = downloaded ? ResolveDownloadedPageFile(app_dir_, request->GetURL())
                      : ResolvePageFile(app_dir_, path);
  }
  // Decoded names decide, as the file was found by them.
  if (!downloaded && HasPrefix(file, app_dir_ + kUnitZipFolder + "/") &&
      (IsDocumentRequest(*request) || IsActiveContentName(file)))
    file.clear();
  const size_t dot = file.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot + 1);
  if (!file.empty() && ext == "tpl" && !downloaded &&
      HasPrefix(file, app_dir_ + kPagesFolder + "/")) {
    // A script's request for a template no controller serves still gets its empty page.
    if (!IsDocumentRequest(*request) || HasTplPageController(file)) {
      stream_reader_ = engine::StreamReader::CreateForData(RenderTplPageSafely(file, query));
      mime_type_ = "text/html";
    }
  } else if (!file.empty()) {
    mime_type_ = GetUrlMimeType(request->GetURL());
    stream_reader_ = engine::StreamReader::CreateForFile(file);
    if (stream_reader_ &&
        (mime_type_.rfind("video/", 0) == 0 || mime_type_.rfind("audio/", 0) == 0)) {
      media_ = true;
      size_ = StreamSize(stream_reader_.get());
      ByteRange range = ParseByteRange(request->GetHeader("Range"), size_);
      range_kind_ = range.kind;
      if (range.kind == ByteRange::kPartial) {
        range_first_ = range.first;
        range_last_ = range.last;
        offset_ = range_first_;
        stream_reader_->Seek(offset_, SEEK_SET);
      }
    }
  }
  if (!stream_reader_) {
    // A page the program does not have, or cannot read: a frame shows the load-error page in
    // its place, never a blank frame; a picture, script or sound simply fails.
    if (downloaded || !IsDocumentRequest(*request)) return false;
    stream_reader_ =
        engine::StreamReader::CreateForData(MissingPageHtml(app_dir_, request->GetURL()));
    mime_type_ = kMissingPageType;
    status_ = 404;
  }
  if (size_ == 0) size_ = StreamSize(stream_reader_.get());
  callback->Continue();
  return true;
}

void ZavSchemeHandler::GetResponseHeaders(engine::Response* response, int64_t* response_length,
                                          std::string*) {
  response->mime_type = mime_type_;
  if (!media_) {
    response->status = status_;
    response->status_text = status_ == 200 ? "OK" : "Not Found";
    *response_length = size_;
    return;
  }
  response->headers.emplace("Accept-Ranges", "bytes");
  switch (range_kind_) {
    case ByteRange::kPartial:
      response->status = 206;
      response->status_text = "Partial Content";
      response->headers.emplace("Content-Range", "bytes " + std::to_string(range_first_) + "-" +
                                                     std::to_string(range_last_) + "/" +
                                                     std::to_string(size_));
      *response_length = range_last_ - range_first_ + 1;
      break;
    case ByteRange::kUnsatisfiable:
      response->status = 416;
      response->status_text = "Range Not Satisfiable";
      response->headers.emplace("Content-Range", "bytes */" + std::to_string(size_));
      *response_length = 0;
      break;
    case ByteRange::kWhole:
      response->status = 200;
      response->status_text = "OK";
      *response_length = size_;
      break;
  }
  response->headers.emplace("Content-Length", std::to_string(*response_length));
}

int64_t ZavSchemeHandler::AnswerEnd() const {
  if (media_ && range_kind_ == ByteRange::kUnsatisfiable) return offset_;  // empty body
  if (media_ && range_kind_ == ByteRange::kPartial) return range_last_ + 1;
  return size_;
}

bool ZavSchemeHandler::ReadResponse(void* data_out, int bytes_to_read, int* bytes_read,
                                    engine::RefPtr<engine::Callback>) {
  std::lock_guard<std::mutex> guard(lock_);
  *bytes_read = 0;
  int64_t left = AnswerEnd() - offset_;
  if (left <= 0 || !stream_reader_ || bytes_to_read <= 0) return false;
  size_t want = static_cast<size_t>(left < bytes_to_read ? left : bytes_to_read);
  size_t got = stream_reader_->Read(data_out, 1, want);
  if (got == 0) return false;
  offset_ += static_cast<int64_t>(got);
  *bytes_read = static_cast<int>(got);
  return true;
}

}  // namespace zavenko
