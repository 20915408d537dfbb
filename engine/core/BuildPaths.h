// Where the build found the project's folders: the source tree (for the content it ships) and the
// npm art packages. Defined in one generated source file, so the rest of the code compiles the
// same in every checkout and the compiler cache can share it.
#pragma once

namespace hc {

const char* SourceDir();
const char* ArtDir();

}  // namespace hc
