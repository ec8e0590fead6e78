# companion_target(<target>): the project's warning set on one of its own targets.
function(companion_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                         -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  if(COMPANION_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12 at -O3 reports -Wrestrict inside std::string's operator+ (libstdc++'s char_traits
  # memcpy) where no buffers overlap: a known false positive of that compiler, fixed in 13. Only
  # the release configuration turns it off; the other presets keep the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
  # g++ 12 reports std::variant<..., std::string> as maybe-uninitialized in optimised sanitizer
  # builds, where it is not.
  if(CMAKE_CXX_FLAGS MATCHES "sanitize" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()

# companion_library(<name> <folder>): one static library from the .cpp files of a folder.
function(companion_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  companion_target(${name})
endfunction()
