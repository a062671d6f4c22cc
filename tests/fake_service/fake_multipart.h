// The fake service's reading of multipart form bodies (RFC 7578), and its recording upload
// endpoint "index.do?action=sendData", written apart from the client's form code.
#pragma once

#include <string>
#include <vector>

namespace zavtest {

class FakeService;
class FakeStore;

// One part of a multipart/form-data body as received.
struct FakeFormPart {
  std::string name;
  std::string filename;  // empty when the part carries none
  bool hasFilename = false;
  std::string contentType;  // empty when the part names none
  std::string data;
};

// The parts of `body` under the boundary of `content_type`, in order; false when the type
// names no boundary or the body is not a complete multipart body.
bool FakeParseMultipart(const std::string& content_type, const std::string& body,
                        std::vector<FakeFormPart>* parts);

// The upload endpoint: a POST of the fields "userId", "UUID", "file" (a file part), "submit"
// ("OK") and "sessionKey" (a known session) is kept as a submission of its route (the fields by
// name, the file's bytes under "file" and its name under "file.filename") and answered
// {"result":true}; anything else gets {"result":false,...} and leaves no trace. Needs the
// request proof.
void AttachFakeUploadEndpoint(FakeService& service, FakeStore& store);

}  // namespace zavtest
