# Project-wide compile flags: warnings for our own targets, sanitizers for the debug tree.
add_library(gravlin_warnings INTERFACE)
target_compile_options(gravlin_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
# GCC 12 at -O3 (a plain Release configure) warns inside libstdc++'s inlined
# operator+(char const*, std::string&&) that the copy may overlap; the warning is the compiler's own
# false positive, not a fault of the calling code, so it is off for that compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(gravlin_warnings INTERFACE -Wno-restrict)
endif()
if(GRAVLIN_WERROR)
    target_compile_options(gravlin_warnings INTERFACE -Werror)
endif()

if(GRAVLIN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(GRAVLIN_FUZZ)
    # Library code is instrumented for coverage; fuzz executables add -fsanitize=fuzzer themselves.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(GRAVLIN_SILENT_LOG)
    add_compile_definitions(GRAVLIN_SILENT_LOG=1)
endif()
