// The skin archive of a test program: the zip that duilib_add_skin_resource links in as resource
// "IDR_ZIPRES" of type "ZIPRES", handed to the toolkit as the programs do at their start.
#pragma once

#include <vector>

namespace TestSupport {

// Makes this program the toolkit's instance and points it at the archive; false when the
// program has no archive.
bool UseSkinArchiveFromResource();

// The archive's bytes (empty when the program has none), for tests of the zip reader itself.
std::vector<unsigned char> SkinArchiveBytes();

}  // namespace TestSupport
