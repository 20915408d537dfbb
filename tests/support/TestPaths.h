// The test sources' folder and the build folder, defined in one generated source file so that the
// test sources compile the same in every checkout.
#pragma once

namespace hc::testing {

const char* TestsDir();
const char* BinaryDir();

}  // namespace hc::testing
