# Copies the content folder into the build's content folder and, beside it in emoji/, every emoji
# picture the content names ("emoji/<name>.svg"), so the executable runs from its build folder
# without the source tree or the npm folder. Run at build time:
#   cmake -DSRC=<content> -DDST=<build>/content -DART=<emoji folder> -P StageContent.cmake
# Unchanged files are skipped (file(COPY) compares timestamps).
file(COPY "${SRC}/" DESTINATION "${DST}")
file(GLOB_RECURSE jsons "${SRC}/*.json")
set(names "")
foreach(json ${jsons})
  file(READ "${json}" text)
  string(REGEX MATCHALL "emoji/[0-9a-fA-F_-]+\\.svg" refs "${text}")
  list(APPEND names ${refs})
endforeach()
list(REMOVE_DUPLICATES names)
set(missing 0)
foreach(ref ${names})
  string(REPLACE "emoji/" "" name "${ref}")
  if(EXISTS "${ART}/${name}")
    file(COPY "${ART}/${name}" DESTINATION "${DST}/emoji")
  else()
    math(EXPR missing "${missing} + 1")
    message(WARNING "content names ${ref}, which is not in ${ART}")
  endif()
endforeach()
list(LENGTH names count)
message(STATUS "content staged in ${DST} with ${count} emoji pictures")
