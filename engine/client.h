// The callbacks of one browser that the shell handles. UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/browser.h"
#include "engine/process_message.h"
#include "engine/ref_counted.h"
#include "engine/resource.h"

namespace zavenko {
namespace engine {

// What the engine can tell of a server certificate it refused.
struct CertificateInfo {
  // Why it was refused: any of these bits.
  enum Problem : int {
    kUnknownAuthority = 1 << 0,  // not issued by an authority the machine trusts
    kBadIdentity = 1 << 1,       // made out to another host
    kNotActivated = 1 << 2,      // valid only from a later date
    kExpired = 1 << 3,
    kRevoked = 1 << 4,
    kInsecure = 1 << 5,  // a weak algorithm or key
    kOtherProblem = 1 << 6,
  };
  std::string subject, issuer;  // display names: the common name, else the organisation
  std::string serial;           // the serial number's bytes, as the certificate holds them
  int64_t valid_start = 0;      // seconds since 1970 (UTC); 0 when not known
  int64_t valid_expiry = 0;
  std::vector<std::string> der_chain;  // the certificate, then its issuers: DER bytes
  std::vector<std::string> pem_chain;  // the same, as PEM text
};

class RenderHandler;  // engine/offscreen.h

class ClientHandler : public RefCounted {
 public:
  virtual void OnAfterCreated(RefPtr<Browser> browser) {}
  virtual void OnBeforeClose(RefPtr<Browser> browser) {}
  virtual void OnLoadStart(RefPtr<Browser> browser, RefPtr<Frame> frame) {}
  virtual void OnLoadEnd(RefPtr<Browser> browser, RefPtr<Frame> frame, int http_status_code) {}
  virtual void OnLoadError(RefPtr<Browser> browser, RefPtr<Frame> frame, int error_code,
                           const std::string& error_text, const std::string& failed_url) {}
  // A secure load of the main frame met a certificate the engine refused: the load is
  // cancelled, and no load error follows. `error_code` holds CertificateInfo::Problem bits.
  virtual void OnCertificateError(RefPtr<Browser> browser, RefPtr<Frame> main_frame,
                                  const std::string& request_url, int error_code,
                                  const CertificateInfo& certificate) {}
  virtual void OnTitleChange(RefPtr<Browser> browser, const std::string& title) {}
  // A navigation to `url`. Asked first before any frame navigates, when the engine cannot yet
  // say which frame it is (`frame` null): true cancels it. Then reported with the frame that
  // navigates: the main frame when its load starts (true stops that load), a child frame when
  // its new document arrives (too late to cancel; the answer is ignored).
  virtual bool OnBeforeBrowse(RefPtr<Browser> browser, RefPtr<Frame> frame,
                              const std::string& url) {
    return false;
  }
  // A page asks for a new window; true cancels it (the layer opens none on its own).
  virtual bool OnBeforePopup(RefPtr<Browser> browser, const std::string& target_url) {
    return true;
  }
  virtual bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> message) {
    return false;
  }
  // Consulted for the program's pages; null serves them through the scheme handlers only.
  virtual RefPtr<ResourceManager> GetResourceManager() { return nullptr; }
  // Off-screen browsers only: the client's render handler, living as long as the client.
  virtual RenderHandler* GetRenderHandler() { return nullptr; }
};

}  // namespace engine
}  // namespace zavenko
