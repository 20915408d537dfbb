# Every outside library comes from Debian's packages (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(HC_SDL REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(HC_GL REQUIRED IMPORTED_TARGET glesv2 egl glu)

add_library(hc_deps INTERFACE)
target_link_libraries(hc_deps INTERFACE
  SQLite::SQLite3 nlohmann_json::nlohmann_json glm::glm PkgConfig::HC_SDL PkgConfig::HC_GL)
