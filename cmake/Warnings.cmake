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

# Environment of the test runs that drive Mesa's GL. Leak checking stays on there too; Mesa's own
# allocations are suppressed by library name (cmake/lsan-mesa.supp). Its driver is preloaded, after
# the ASan runtime (which must come first), so that it is still mapped when the leak report names
# modules: unloaded at exit, its frames read "<unknown module>" and match no suppression.
set(GRAVLIN_GL_TEST_ENV "ASAN_OPTIONS=detect_leaks=0")
find_program(GRAVLIN_ENV_PROGRAM env REQUIRED)
if(GRAVLIN_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE _gravlin_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_file(GRAVLIN_MESA_DRIVER swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib64/dri /usr/lib/dri
              NO_DEFAULT_PATH)
    if(EXISTS "${_gravlin_asan_runtime}" AND GRAVLIN_MESA_DRIVER)
        set(GRAVLIN_GL_TEST_ENV "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-mesa.supp"
            "LD_PRELOAD=${_gravlin_asan_runtime} ${GRAVLIN_MESA_DRIVER}")
    else()
        message(STATUS "GL tests run without leak checking: no ASan runtime or Mesa driver to preload")
    endif()
endif()
