# Third-party packages from Debian. Their headers are system headers, so our warnings stay ours.
find_package(PkgConfig REQUIRED)
find_package(tinyxml2 CONFIG REQUIRED)                        # tinyxml2::tinyxml2
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)           # PkgConfig::STB (prebuilt libstb)
find_package(Threads REQUIRED)
find_package(box2d 2.4 CONFIG REQUIRED)                       # box2d::box2d
find_package(OpenAL REQUIRED)                                 # OpenAL::OpenAL
pkg_check_modules(ALUT REQUIRED IMPORTED_TARGET freealut)     # PkgConfig::ALUT
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)           # PkgConfig::EGL (Mesa)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)      # PkgConfig::GLES2
find_package(SDL2 CONFIG REQUIRED)                            # SDL2::SDL2 (the desktop host)

if(GRAVLIN_TESTS)
    find_package(GTest CONFIG REQUIRED)
    include(GoogleTest)
endif()
if(GRAVLIN_BENCH)
    find_package(benchmark CONFIG REQUIRED)
endif()

# The JDK's jni.h for the host bridge. Debian's FindJNI does not look in the versioned JDK folder, so
# derive JAVA_HOME from javac when it is not given.
find_package(Java 17 COMPONENTS Development)
if(Java_JAVAC_EXECUTABLE AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" _javac_real)
    get_filename_component(_jdk_bin "${_javac_real}" DIRECTORY)
    get_filename_component(JAVA_HOME "${_jdk_bin}" DIRECTORY)
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
