// A self-signed server certificate for TLS tests: subject and issuer "O=Zav Tests, CN=Zav
// Test Server", serial 01:23:45:67:89:ab, valid from 2020-01-01 to 2120-01-01 (UTC), made out
// to no host (so it is both of an unknown authority and of another identity).
#pragma once

namespace zavtest {

inline constexpr char kTestServerKeyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgAMNB675KMPUujtRu
scOBlXdcJdPXiNnHdwXhLT2MUa6hRANCAARaZyzrM1UL2D41+pm1fZVg+abFJnif
COe5iXizR+iL8iMkgWzTQRFbH1LL5gbPINHKpEzPSiFgRkScVqgfZlUo
-----END PRIVATE KEY-----
)";

inline constexpr char kTestServerCertPem[] = R"(-----BEGIN CERTIFICATE-----
MIIBhDCCASqgAwIBAgIGASNFZ4mrMAoGCCqGSM49BAMCMC4xEjAQBgNVBAoMCVph
diBUZXN0czEYMBYGA1UEAwwPWmF2IFRlc3QgU2VydmVyMCAXDTIwMDEwMTAwMDAw
MFoYDzIxMjAwMTAxMDAwMDAwWjAuMRIwEAYDVQQKDAlaYXYgVGVzdHMxGDAWBgNV
BAMMD1phdiBUZXN0IFNlcnZlcjBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABFpn
LOszVQvYPjX6mbV9lWD5psUmeJ8I57mJeLNH6IvyIySBbNNBEVsfUsvmBs8g0cqk
TM9KIWBGRJxWqB9mVSijMjAwMA8GA1UdEwEB/wQFMAMBAf8wHQYDVR0OBBYEFEnc
MMu0v6BWm9/MXmBH02sTHnZ+MAoGCCqGSM49BAMCA0gAMEUCIQDuCFRaSgCuZfny
Yu57mMMGXrgguZQzOjD2g8dH2Zr+ZQIgd2vaBzPdNO5uFPEjBDB3yJ/TC0BNICI1
3FaYXz6aAxo=
-----END CERTIFICATE-----
)";

// 2020-01-01 and 2120-01-01, 00:00:00 UTC.
inline constexpr long long kTestServerCertStart = 1577836800LL;
inline constexpr long long kTestServerCertExpiry = 4733510400LL;

}  // namespace zavtest
