// Reading a refused server certificate: the serial number out of DER bytes the server chose,
// and the display name out of a distinguished name.
#include "engine/impl/certificate.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_certificate.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// Cuts out the base64 text between the end of the first PEM line and the "-----END" mark and
// decodes it; g_base64_decode skips the line breaks inside. The constant must therefore open with
// the certificate's own header line.
std::string TestCertificateDer() {
  std::string pem = zavtest::kTestServerCertPem;
  size_t b = pem.find('\n') + 1, e = pem.find("-----END");
  gsize n = 0;
  guchar* bytes = g_base64_decode(pem.substr(b, e - b).c_str(), &n);
  // The decoder's count sets the length, as DER may hold zero bytes, and the copy has to be made
  // before g_free.
  std::string der(reinterpret_cast<char*>(bytes), n);
  g_free(bytes);
  return der;
}

TEST(Certificate, SerialNumberOfARealCertificate) {
  // Expects the six content bytes alone, without the INTEGER tag and length that stand before
  // them.
  EXPECT_EQ(DerSerialNumber(TestCertificateDer()), std::string("\x01\x23\x45\x67\x89\xab", 6));
}

TEST(Certificate, BytesThatAreNoCertificateGiveNoSerial) {
  const std::string der = TestCertificateDer();
  // Every cut of the real certificate that ends inside its serial number, or before it, or
  // inside the outer element's announced length.
  for (size_t n = 0; n < 20; ++n) EXPECT_EQ(DerSerialNumber(der.substr(0, n)), "") << n;
  // Lengths are spelled out because a literal holding \x00 would otherwise be cut at its first
  // zero. In "inner past the outer", 30 03 leaves three bytes of content while the inner 30 05
  // claims five. In "no serial after the version", the a0 element fills the inner five bytes, so
  // the INTEGER wrapped in it must not pass for the serial.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a sequence", std::string("\x02\x01\x05", 3)},
      {"indefinite length", std::string("\x30\x80\x30\x80\x02\x01\x05\x00\x00", 9)},
      {"length of five bytes", std::string("\x30\x85\x00\x00\x00\x00\x05\x02\x01\x05", 10)},
      {"length past the end", std::string("\x30\x84\x7f\xff\xff\xff\x30\x03\x02\x01\x05", 11)},
      {"inner past the outer", std::string("\x30\x03\x30\x05\x02\x01\x05", 7)},
      {"serial of no bytes", std::string("\x30\x04\x30\x02\x02\x00", 6)},
      {"no serial after the version", std::string("\x30\x07\x30\x05\xa0\x03\x02\x01\x02", 9)},
      {"a string where the serial is", std::string("\x30\x05\x30\x03\x04\x01\x05", 7)},
  };
  for (const Case& c : cases) EXPECT_EQ(DerSerialNumber(c.bytes), "") << c.name;
  // Without a version element the serial comes first.
  EXPECT_EQ(DerSerialNumber(std::string("\x30\x05\x30\x03\x02\x01\x07", 7)), "\x07");
}

TEST(Certificate, DisplayNamePrefersTheCommonName) {
  // CN wins wherever it stands, then O, then OU; with none of these, or with an empty CN, the
  // whole name is shown. An escaped comma belongs to the value and does not end it.
  struct Case {
    const char* dn;
    const char* shown;
  } cases[] = {
      {"CN=Zav Test Server,O=Zav Tests", "Zav Test Server"},
      {"O=Zav Tests,CN=Zav Test Server", "Zav Test Server"},
      {"OU=Unit,O=Org", "Org"},
      {"C=CN,OU=Unit", "Unit"},
      {"CN=a\\,b,O=x", "a,b"},
      {"C=CN, CN=spaced", "spaced"},
      {"C=CN,L=Beijing", "C=CN,L=Beijing"},
      {"", ""},
      {"CN=", "CN="},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayName(c.dn), c.shown) << c.dn;
  // Nothing is shortened: 100003 characters go in and the 100000 after "CN=" come out.
  std::string long_name = "CN=" + std::string(100000, 'x');
  EXPECT_EQ(DisplayName(long_name).size(), 100000u);
}

TEST(Certificate, GioVerdictBecomesProblems) {
  // Flags that are set together must give their problem bits together. The combined case needs its
  // cast because | on this enum yields an int in C++.
  struct Case {
    GTlsCertificateFlags flags;
    int problems;
  } cases[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, CertificateInfo::kUnknownAuthority},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, CertificateInfo::kBadIdentity},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, CertificateInfo::kNotActivated},
      {G_TLS_CERTIFICATE_EXPIRED, CertificateInfo::kExpired},
      {G_TLS_CERTIFICATE_REVOKED, CertificateInfo::kRevoked},
      {G_TLS_CERTIFICATE_INSECURE, CertificateInfo::kInsecure},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, CertificateInfo::kOtherProblem},
      {static_cast<GTlsCertificateFlags>(G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_EXPIRED),
       CertificateInfo::kUnknownAuthority | CertificateInfo::kExpired},
  };
  for (const Case& c : cases) EXPECT_EQ(CertificateProblems(c.flags), c.problems) << c.flags;
}

TEST(Certificate, DescribesAGioCertificate) {
  GError* error = nullptr;
  GTlsCertificate* cert = g_tls_certificate_new_from_pem(zavtest::kTestServerCertPem, -1, &error);
  ASSERT_TRUE(cert) << (error ? error->message : "");
  CertificateInfo info = DescribeCertificate(cert);
  // Released before the checks, so info has to hold its own copies.
  g_object_unref(cert);
  EXPECT_EQ(info.subject, "Zav Test Server");
  EXPECT_EQ(info.issuer, "Zav Test Server");
  EXPECT_EQ(info.serial, std::string("\x01\x23\x45\x67\x89\xab", 6));
  EXPECT_EQ(info.valid_start, zavtest::kTestServerCertStart);
  EXPECT_EQ(info.valid_expiry, zavtest::kTestServerCertExpiry);
  ASSERT_EQ(info.der_chain.size(), 1u);
  ASSERT_EQ(info.pem_chain.size(), 1u);
  // TestCertificateDer decodes the same PEM without GIO, which gives an independent value to
  // compare with.
  EXPECT_EQ(info.der_chain[0], TestCertificateDer());
  EXPECT_EQ(info.pem_chain[0], zavtest::kTestServerCertPem);
  EXPECT_EQ(DescribeCertificate(nullptr).der_chain.size(), 0u);
}

}  // namespace
}  // namespace impl
}  // namespace engine
}  // namespace zavenko
