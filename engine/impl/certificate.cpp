// Reading a refused server certificate. The certificate comes from the server, so every
// length in it is checked against the bytes that hold it.
#include "engine/impl/certificate.h"

#include <memory>

#include "engine/impl/glib_support.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// One DER element at `*pos` inside [.., end): its tag, and its contents' extent. False when
// the element does not fit. Lengths over 4 bytes (and the indefinite form, which DER forbids)
// are refused.
bool ReadElement(const std::string& der, size_t* pos, size_t end, unsigned char* tag,
                 size_t* content, size_t* length) {
  // The order matters: end - *pos is unsigned and would wrap if *pos were past end. Two bytes are
  // the least an element can have, its tag and its first length byte.
  if (*pos >= end || end - *pos < 2) return false;
  *tag = static_cast<unsigned char>(der[*pos]);
  size_t p = *pos + 1;
  size_t first = static_cast<unsigned char>(der[p++]);
  size_t n = first;
  // A set high bit means the low seven bits count the length bytes that follow, highest first. For
  // 82 01 0A, bytes is 2 and n becomes 1 * 256 + 10 = 266.
  if (first & 0x80) {
    size_t bytes = first & 0x7f;
    if (bytes == 0 || bytes > 4 || end - p < bytes) return false;
    n = 0;
    for (size_t i = 0; i < bytes; ++i) n = (n << 8) | static_cast<unsigned char>(der[p++]);
  }
  // Compared by subtraction because p never passes end here, while p + n could overflow where
  // size_t is 32 bits wide.
  if (end - p < n) return false;
  *content = p;
  *length = n;
  *pos = p + n;
  return true;
}

// Drops each escaping backslash and keeps the character after it, so "A\, B" gives "A, B". A lone
// backslash at the end stays.
std::string Unescape(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

int64_t ToUnixTime(GDateTime* t) { return t ? g_date_time_to_unix(t) : 0; }

// Copies by length, since DER bytes may contain NULs.
std::string ByteArrayText(GByteArray* bytes) {
  return bytes ? std::string(reinterpret_cast<const char*>(bytes->data), bytes->len)
               : std::string();
}

}  // namespace

std::string DerSerialNumber(const std::string& der) {
  unsigned char tag;
  size_t pos = 0, content, length;
  // Certificate ::= SEQUENCE { tbsCertificate SEQUENCE { [0] version OPTIONAL, serial, ...
  if (!ReadElement(der, &pos, der.size(), &tag, &content, &length) || tag != 0x30) return "";
  // ReadElement has moved pos past the whole element; setting it back to the contents steps
  // inside, and the narrower end keeps later reads within the parent.
  pos = content;
  size_t end = content + length;
  if (!ReadElement(der, &pos, end, &tag, &content, &length) || tag != 0x30) return "";
  pos = content;
  end = content + length;
  if (!ReadElement(der, &pos, end, &tag, &content, &length)) return "";
  // The version is left out of a v1 certificate, in which case the element just read is already
  // the serial. Otherwise the next one is read over it.
  if (tag == 0xa0 && !ReadElement(der, &pos, end, &tag, &content, &length)) return "";
  if (tag != 0x02 || length == 0) return "";
  // The bytes are returned raw, including a leading 00 that keeps a high first byte positive.
  return der.substr(content, length);
}

std::string DisplayName(const std::string& dn) {
  std::string found[3];  // CN, O, OU
  size_t start = 0;
  // Runs one step past the last character so that the final part, which no comma ends, is handled
  // too.
  for (size_t i = 0; i <= dn.size(); ++i) {
    // Skips the escaped character, so the comma in "O=A\, B" doesn't split the name.
    if (i < dn.size() && dn[i] == '\\') {
      ++i;
      continue;
    }
    if (i < dn.size() && dn[i] != ',') continue;
    std::string part = dn.substr(start, i - start);
    start = i + 1;
    size_t b = part.find_first_not_of(' ');
    if (b == std::string::npos) continue;
    part = part.substr(b);
    size_t eq = part.find('=');
    if (eq == std::string::npos) continue;
    std::string key = part.substr(0, eq), value = Unescape(part.substr(eq + 1));
    int slot = key == "CN" ? 0 : key == "O" ? 1 : key == "OU" ? 2 : -1;
    // The first value of a repeated key wins, and an empty one leaves the slot open.
    if (slot >= 0 && found[slot].empty()) found[slot] = value;
  }
  for (const std::string& f : found)
    if (!f.empty()) return f;
  return dn;
}

int CertificateProblems(GTlsCertificateFlags flags) {
  int p = 0;
  if (flags & G_TLS_CERTIFICATE_UNKNOWN_CA) p |= CertificateInfo::kUnknownAuthority;
  if (flags & G_TLS_CERTIFICATE_BAD_IDENTITY) p |= CertificateInfo::kBadIdentity;
  if (flags & G_TLS_CERTIFICATE_NOT_ACTIVATED) p |= CertificateInfo::kNotActivated;
  if (flags & G_TLS_CERTIFICATE_EXPIRED) p |= CertificateInfo::kExpired;
  if (flags & G_TLS_CERTIFICATE_REVOKED) p |= CertificateInfo::kRevoked;
  if (flags & G_TLS_CERTIFICATE_INSECURE) p |= CertificateInfo::kInsecure;
  if (flags & G_TLS_CERTIFICATE_GENERIC_ERROR) p |= CertificateInfo::kOtherProblem;
  return p;
}

CertificateInfo DescribeCertificate(GTlsCertificate* certificate) {
  CertificateInfo info;
  if (!certificate) return info;
  GCharPtr subject(g_tls_certificate_get_subject_name(certificate));
  GCharPtr issuer(g_tls_certificate_get_issuer_name(certificate));
  info.subject = subject ? DisplayName(subject.get()) : "";
  info.issuer = issuer ? DisplayName(issuer.get()) : "";
  GDateTimePtr start(g_tls_certificate_get_not_valid_before(certificate));
  GDateTimePtr expiry(g_tls_certificate_get_not_valid_after(certificate));
  info.valid_start = ToUnixTime(start.get());
  info.valid_expiry = ToUnixTime(expiry.get());
  // A chain that loops back on itself must still end.
  GTlsCertificate* c = certificate;
  // The issuer belongs to its certificate, so c is not released here.
  for (int i = 0; c && i < 16; ++i, c = g_tls_certificate_get_issuer(c)) {
    GByteArray* der = nullptr;
    gchar* pem = nullptr;
    g_object_get(c, "certificate", &der, "certificate-pem", &pem, nullptr);
    GByteArrayPtr der_owned(der);
    GCharPtr pem_owned(pem);
    // An entry is added even when the data is absent, so both chains keep the same index for the
    // same certificate.
    info.der_chain.push_back(ByteArrayText(der));
    info.pem_chain.push_back(pem ? pem : "");
  }
  if (!info.der_chain.empty()) info.serial = DerSerialNumber(info.der_chain[0]);
  return info;
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
