# Writes BuildInfo.cpp (Engine::BuildInfo): the version and the source-control revision. Run at
# every build (cmake -P) with SOURCE_DIR, OUTPUT and VERSION; the file is rewritten only when its
# text changes, so a new revision recompiles that one file and nothing else.
set(revision "unknown")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE head RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND head MATCHES "^[0-9a-f]+$")
    set(revision ${head})
  endif()
endif()
if(NOT VERSION)
  set(VERSION "unknown")
endif()

set(text "// Generated at build time by cmake/BuildInfo.cmake; not to be edited.
#include \"platform/engine/BuildInfo.h\"

namespace Engine::BuildInfo {

std::string_view Version() { return \"${VERSION}\"; }
std::string_view Revision() { return \"${revision}\"; }

}  // namespace Engine::BuildInfo
")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
