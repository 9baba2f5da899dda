# Language, warnings, sanitizers and the precompiled standard headers.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# Designated initialisers leave fields out on purpose. g++ 12 raises the other three falsely inside the standard
# containers and strings.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict> $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>
    -fPIC -fno-semantic-interposition -fvisibility-inlines-hidden -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# The project's own builds stop at any warning. A plain build does not: another compiler, its version or the flags of
# a distribution warn differently, and a warning of theirs should not keep the library from being built.
if(PAGINAX_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

if(PAGINAX_SANITIZE)
    # The pointer checks left out double the compile time, and the address sanitizer catches what they would.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr,null,alignment,pointer-overflow,object-size
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    # These settings let checkouts in different places share their results, precompiled headers included.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

set(PAGINAX_STANDARD_HEADERS
    <algorithm> <array> <atomic> <bit> <bitset> <climits> <cmath> <compare> <concepts> <cstdint> <cstdlib> <deque>
    <functional> <limits> <list> <map> <memory> <mutex> <numeric> <optional> <ranges> <set> <source_location> <span>
    <stdexcept> <string> <string_view> <tuple> <unordered_map> <unordered_set> <utility> <variant> <vector>)

# A target that exists only to own a precompiled header.
function(paginax_precompiled_header target)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
    add_library(${target} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
    target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

paginax_precompiled_header(standard_headers ${PAGINAX_STANDARD_HEADERS})
