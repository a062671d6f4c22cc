// The load-error page's text for a refused certificate: which code, which status names, and
// the table, whose certificate texts are the server's and so are escaped.
#include "browser/certificate_error.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_certificate.h"

namespace zavenko {
namespace {

using C = engine::CertificateInfo;

// Feeds one mask of problem bits to both paths: the load error, which is a single code, and the
// status text, which lists a name for each status bit. The two can therefore differ in what they
// show for a mask with several bits.
TEST(CertificateError, CodeAndStatusOfEachProblem) {
  struct Case {
    int problems;
    int code;
    const char* status;
  } cases[] = {
      {C::kUnknownAuthority, -202, "CERT_STATUS_AUTHORITY_INVALID<br/>"},
      {C::kBadIdentity, -200, "CERT_STATUS_COMMON_NAME_INVALID<br/>"},
      {C::kExpired, -201, "CERT_STATUS_DATE_INVALID<br/>"},
      {C::kNotActivated, -201, "CERT_STATUS_DATE_INVALID<br/>"},
      {C::kRevoked, -206, "CERT_STATUS_REVOKED<br/>"},
      {C::kInsecure, -208, "CERT_STATUS_WEAK_SIGNATURE_ALGORITHM<br/>"},
      {C::kOtherProblem, -207, "CERT_STATUS_INVALID<br/>"},
      {0, -207, "&nbsp;"},
      // Several: the most serious names the code; the names go in bit order.
      {C::kUnknownAuthority | C::kBadIdentity, -202,
       "CERT_STATUS_COMMON_NAME_INVALID<br/>CERT_STATUS_AUTHORITY_INVALID<br/>"},
      {C::kExpired | C::kBadIdentity, -200,
       "CERT_STATUS_COMMON_NAME_INVALID<br/>CERT_STATUS_DATE_INVALID<br/>"},
      {C::kRevoked | C::kOtherProblem | C::kUnknownAuthority, -207,
       "CERT_STATUS_AUTHORITY_INVALID<br/>CERT_STATUS_REVOKED<br/>CERT_STATUS_INVALID<br/>"},
  };
  // The mixed rows fix the ranking of the codes: an unknown authority wins over a bad identity
  // (-202), a bad identity over an expired date (-200), and the other problem over both a revoked
  // certificate and an unknown authority (-207). A mask of 0 still gives -207, although its status
  // text is only a blank.
  for (const Case& c : cases) {
    EXPECT_EQ(CertificateNetError(c.problems), c.code) << c.problems;
    EXPECT_EQ(CertStatusString(CertificateStatus(c.problems)), c.status) << c.problems;
  }
  // Bits 16 and 20 are passed in directly, since none of the masks above leads to these two names.
  EXPECT_EQ(CertStatusString(1u << 16 | 1u << 20),
            "CERT_STATUS_IS_EV<br/>CERT_STATUS_CT_COMPLIANCE_FAILED<br/>");
}

TEST(CertificateError, TimesInWords) {
  // Zero means "not set" and must not print as the start of 1970, while a negative time is a real
  // date: -86400 is one day before the epoch. 1703980799 is the last second of December 30, so an
  // error of one second would change the day. The expected texts are in UTC.
  struct Case {
    long long t;
    const char* text;
  } cases[] = {
      {0, "Unspecified"},
      {zavtest::kTestServerCertStart, "January 1, 2020 00:00:00"},
      {zavtest::kTestServerCertExpiry, "January 1, 2120 00:00:00"},
      {1703980799, "December 30, 2023 23:59:59"},
      {-86400, "December 31, 1969 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(CertTimeString(c.t), c.text) << c.t;
}

TEST(CertificateError, TableRowsInOrderWithTheServersTextsEscaped) {
  C info;
  // Markup in the subject and an ampersand in the issuer show that both cells are escaped;
  // unescaped, the subject would be a live script element in the page.
  info.subject = "<script>alert(1)</script>";
  info.issuer = "A & B";
  // The serial is raw bytes, not text, and appears as base64: 01 23 45 becomes "ASNF".
  info.serial = std::string("\x01\x23\x45", 3);
  info.valid_start = zavtest::kTestServerCertStart;
  // Two entries in each chain make the order visible: DER and PEM of the first certificate, then
  // DER and PEM of the second, not all DER rows first. Four bytes such as "der0" also exercise the
  // base64 padding, "ZGVyMA==".
  info.der_chain = {"der0", "der1"};
  info.pem_chain = {"pem0", "pem1"};
  const std::string wide = "<td style=\"max-width:800px;overflow:scroll;\">";
  // The whole text is compared, so a change to the order of rows, the cell style or the closing
  // note fails here. The expiry was never set in info, which is why its row reads "Unspecified".
  EXPECT_EQ(CertificateTable(info, C::kUnknownAuthority),
            "X.509 Certificate Information:<table border=1><tr><th>Field</th><th>Value</th></tr>"
            "<tr><td>Subject</td><td>&lt;script&gt;alert(1)&lt;/script&gt;</td></tr>"
            "<tr><td>Issuer</td><td>A &amp; B</td></tr>"
            "<tr><td>Serial #*</td><td>ASNF</td></tr>"
            "<tr><td>Status</td><td>CERT_STATUS_AUTHORITY_INVALID<br/></td></tr>"
            "<tr><td>Valid Start</td><td>January 1, 2020 00:00:00</td></tr>"
            "<tr><td>Valid Expiry</td><td>Unspecified</td></tr>"
            "<tr><td>DER Encoded*</td>" +
                wide +
                "ZGVyMA==</td></tr>"
                "<tr><td>PEM Encoded*</td>" +
                wide +
                "cGVtMA==</td></tr>"
                "<tr><td>DER Encoded*</td>" +
                wide +
                "ZGVyMQ==</td></tr>"
                "<tr><td>PEM Encoded*</td>" +
                wide +
                "cGVtMQ==</td></tr>"
                "</table> * Displayed value is base64 encoded.");
  // Nothing known: every value cell still holds something.
  std::string empty = CertificateTable(C(), 0);
  // Only these three rows are looked up, so the rest of the empty table may change without failing
  // the test.
  EXPECT_NE(empty.find("<tr><td>Subject</td><td>&nbsp;</td></tr>"), std::string::npos);
  EXPECT_NE(empty.find("<tr><td>Serial #*</td><td>&nbsp;</td></tr>"), std::string::npos);
  EXPECT_NE(empty.find("<tr><td>Status</td><td>&nbsp;</td></tr>"), std::string::npos);
}

}  // namespace
}  // namespace zavenko
