# What every target is compiled and linked with. Optimisation and architecture are the presets' to choose.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_compile_options(-Wall -Wextra -Werror -Wformat=2 -Wimplicit-fallthrough -Wno-missing-field-initializers
                    -Wno-format-nonliteral)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
  # GCC 12 raises -Wrestrict on sound std::string concatenations.
  add_compile_options(-Wshadow=local -Wduplicated-cond -Wno-restrict)
endif()

# A library calls its own functions directly. Data stays interposable, so that inline variables and type
# information exist once in the process.
add_compile_options(-fno-semantic-interposition)
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-Bsymbolic-functions")
if(NOT ORVO_FUZZ)  # Clang links its sanitizers into the program only.
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--no-undefined")
endif()
# Types register themselves when their library is loaded, whether or not a symbol of it is used.
add_link_options(LINKER:--no-as-needed)

# __FILE__ is relative to the repository, both as CMake names a source and as ccache renames it.
file(RELATIVE_PATH sourceFromBuild ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${sourceFromBuild}=)

# Checkouts in different folders share one cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
endif()

# Precompiled. scripts/lint parses without them, and so finds a missing include.
set(ORVO_STANDARD_HEADERS
    <algorithm> <array> <bitset> <chrono> <functional> <map> <memory> <optional> <set> <span>
    <sstream> <string> <string_view> <unordered_map> <unordered_set> <variant> <vector>)
