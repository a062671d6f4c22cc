// Private to the layer: a GIO certificate as the client handler sees it. UI thread.
#pragma once

#include <gio/gio.h>

#include <string>

#include "engine/client.h"

namespace zavenko {
namespace engine {
namespace impl {

CertificateInfo DescribeCertificate(GTlsCertificate* certificate);
// GIO's verdict as CertificateInfo::Problem bits.
int CertificateProblems(GTlsCertificateFlags flags);

// The serial number's bytes of a DER certificate; "" when the bytes are no certificate.
std::string DerSerialNumber(const std::string& der);
// "CN=name,O=org" -> "name"; the organisation, then the unit, when there is no common name;
// the whole text when it names neither.
std::string DisplayName(const std::string& distinguished_name);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
