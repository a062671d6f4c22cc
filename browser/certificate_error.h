// The load-error page's text for a refused server certificate: the browser library's error
// code and status names, and the certificate table that the page shows as its error text.
#pragma once

#include <cstdint>
#include <string>

#include "engine/client.h"

namespace zavenko {

// The browser library's certificate status bits that the engine's problems map onto.
constexpr uint32_t kCertStatusCommonNameInvalid = 1u << 0;
constexpr uint32_t kCertStatusDateInvalid = 1u << 1;
constexpr uint32_t kCertStatusAuthorityInvalid = 1u << 2;
constexpr uint32_t kCertStatusRevoked = 1u << 6;
constexpr uint32_t kCertStatusInvalid = 1u << 7;
constexpr uint32_t kCertStatusWeakSignatureAlgorithm = 1u << 8;

// CertificateInfo::Problem bits -> status bits.
uint32_t CertificateStatus(int problems);
// The network error code of the most serious problem (-207 when none is named).
int CertificateNetError(int problems);
// Each set bit's name followed by "<br/>", in ascending bit order; "&nbsp;" when none.
std::string CertStatusString(uint32_t status);
// "January 1, 2020 00:00:00" (UTC); "Unspecified" for 0.
std::string CertTimeString(int64_t unix_time);
// The HTML table of the certificate; every text from the certificate is escaped.
std::string CertificateTable(const engine::CertificateInfo& certificate, int problems);

}  // namespace zavenko
