// The load-error page: the page a frame shows in place of one that failed to load. The
// program's "load_error.tpl" (or its single-sign-on variant) rendered by its controller from
// a query that carries the failed address, the error code and the error text; else a page
// built here. The page server shows it for a page the program does not have, the shell for
// every other failure. Any thread: it renders through the page road's render entry.
#pragma once

#include <string>

namespace zavenko {

// Network error codes of the browser library that the load-error rules speak of.
constexpr int kNetErrorFailed = -2;
constexpr int kNetErrorAborted = -3;
constexpr int kNetErrorFileNotFound = -6;
constexpr int kNetErrorTimedOut = -7;
constexpr int kNetErrorConnectionRefused = -102;
constexpr int kNetErrorNameNotResolved = -105;
constexpr int kNetErrorAddressUnreachable = -109;
constexpr int kNetErrorUnknownUrlScheme = -302;

// The error text of a page the program has not got (kNetErrorFileNotFound): this version does
// not offer it.
extern const char kMissingPageText[];

// "failedUrl=<Base64>&errorCode=<decimal>&errorText=<Base64>".
std::string BuildLoadErrorQuery(const std::string& failed_url, int error_code,
                                const std::string& error_text);

// The page built here, for when the template cannot be rendered: the same facts, escaped, in
// the page guide's look from the built-in properties (it links no file: it may show under an
// address from which the program's files cannot be read).
std::string BuiltInLoadErrorPage(const std::string& failed_url, int error_code,
                                 const std::string& error_text);

// The page for a frame named `frame_name` ("popup_boxsso_ifm" takes the sign-on variant) from
// the program folder `app_dir`; the built-in page when the template is missing, renders
// nothing or fails, or there is no address to show.
std::string RenderLoadErrorPage(const std::string& app_dir, const std::string& frame_name,
                                const std::string& failed_url, int error_code,
                                const std::string& error_text);

// What the page server answers for a document it has no page for at `url` (either address
// form; the page form is shown), and the type it answers it with: the text is UTF-8, whether
// or not the template says so.
std::string MissingPageHtml(const std::string& app_dir, const std::string& url);
constexpr char kMissingPageType[] = "text/html; charset=utf-8";

}  // namespace zavenko
