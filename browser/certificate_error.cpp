#include "browser/certificate_error.h"

#include <time.h>

#include <cstdio>
#include <vector>

#include "zavenko/util/base64.h"
#include "zavenko/util/escape.h"

namespace zavenko {
namespace {

struct StatusName {
  int bit;
  const char* name;
};
const StatusName kStatusNames[] = {
    {0, "CERT_STATUS_COMMON_NAME_INVALID"},
    {1, "CERT_STATUS_DATE_INVALID"},
    {2, "CERT_STATUS_AUTHORITY_INVALID"},
    {4, "CERT_STATUS_NO_REVOCATION_MECHANISM"},
    {5, "CERT_STATUS_UNABLE_TO_CHECK_REVOCATION"},
    {6, "CERT_STATUS_REVOKED"},
    {7, "CERT_STATUS_INVALID"},
    {8, "CERT_STATUS_WEAK_SIGNATURE_ALGORITHM"},
    {10, "CERT_STATUS_NON_UNIQUE_NAME"},
    {11, "CERT_STATUS_WEAK_KEY"},
    {13, "CERT_STATUS_PINNED_KEY_MISSING"},
    {14, "CERT_STATUS_NAME_CONSTRAINT_VIOLATION"},
    {15, "CERT_STATUS_VALIDITY_TOO_LONG"},
    {16, "CERT_STATUS_IS_EV"},
    {17, "CERT_STATUS_REV_CHECKING_ENABLED"},
    {19, "CERT_STATUS_SHA1_SIGNATURE_PRESENT"},
    {20, "CERT_STATUS_CT_COMPLIANCE_FAILED"},
};

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

std::string ToBase64(const std::string& bytes) {
  std::vector<char> out(static_cast<size_t>(Base64encodeLength(static_cast<int>(bytes.size()))), 0);
  Base64encode(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<int>(bytes.size()));
  return std::string(out.data());
}

std::string Escaped(std::string text) {
  EscapeHtml(text);
  return text;
}

std::string Row(const std::string& field, const std::string& value) {
  return "<tr><td>" + field + "</td><td>" + value + "</td></tr>";
}

std::string WideRow(const std::string& field, const std::string& value) {
  return "<tr><td>" + field + "</td><td style=\"max-width:800px;overflow:scroll;\">" + value +
         "</td></tr>";
}

std::string OrSpace(const std::string& text) { return text.empty() ? "&nbsp;" : text; }

}  // namespace

uint32_t CertificateStatus(int problems) {
  using C = engine::CertificateInfo;
  uint32_t s = 0;
  if (problems & C::kBadIdentity) s |= kCertStatusCommonNameInvalid;
  if (problems & (C::kNotActivated | C::kExpired)) s |= kCertStatusDateInvalid;
  if (problems & C::kUnknownAuthority) s |= kCertStatusAuthorityInvalid;
  if (problems & C::kRevoked) s |= kCertStatusRevoked;
  if (problems & C::kOtherProblem) s |= kCertStatusInvalid;
  if (problems & C::kInsecure) s |= kCertStatusWeakSignatureAlgorithm;
  return s;
}

int CertificateNetError(int problems) {
  // Most serious first: a certificate that cannot be used at all, then one withdrawn, then
  // one nobody vouches for, then one of another host, then weak, then out of date.
  const struct {
    uint32_t status;
    int code;
  } order[] = {{kCertStatusInvalid, -207},
               {kCertStatusRevoked, -206},
               {kCertStatusAuthorityInvalid, -202},
               {kCertStatusCommonNameInvalid, -200},
               {kCertStatusWeakSignatureAlgorithm, -208},
               {kCertStatusDateInvalid, -201}};
  uint32_t status = CertificateStatus(problems);
  for (const auto& o : order)
    if (status & o.status) return o.code;
  return -207;
}

std::string CertStatusString(uint32_t status) {
  std::string out;
  for (const StatusName& n : kStatusNames)
    if (status & (1u << n.bit)) out += std::string(n.name) + "<br/>";
  return OrSpace(out);
}

std::string CertTimeString(int64_t unix_time) {
  if (unix_time == 0) return "Unspecified";
  time_t t = static_cast<time_t>(unix_time);
  struct tm tm;
  if (!gmtime_r(&t, &tm)) return "Unspecified";
  const char* month = tm.tm_mon >= 0 && tm.tm_mon < 12 ? kMonths[tm.tm_mon] : "Invalid";
  char text[96];
  std::snprintf(text, sizeof text, "%s %d, %d %02d:%02d:%02d", month, tm.tm_mday, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

std::string CertificateTable(const engine::CertificateInfo& c, int problems) {
  std::string t =
      "X.509 Certificate Information:<table border=1><tr><th>Field</th><th>Value</th></tr>";
  t += Row("Subject", OrSpace(Escaped(c.subject)));
  t += Row("Issuer", OrSpace(Escaped(c.issuer)));
  t += Row("Serial #*", OrSpace(ToBase64(c.serial)));
  t += Row("Status", CertStatusString(CertificateStatus(problems)));
  t += Row("Valid Start", CertTimeString(c.valid_start));
  t += Row("Valid Expiry", CertTimeString(c.valid_expiry));
  for (size_t i = 0; i < c.der_chain.size(); ++i) {
    t += WideRow("DER Encoded*", ToBase64(c.der_chain[i]));
    t += WideRow("PEM Encoded*", ToBase64(i < c.pem_chain.size() ? c.pem_chain[i] : ""));
  }
  return t + "</table> * Displayed value is base64 encoded.";
}

}  // namespace zavenko
