# Flags that every target shares.

option(QV_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
option(QV_FUZZ "Instrument every target for libFuzzer, under the sanitizers" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

set(CMAKE_CXX_FLAGS_DEBUG "-O0 -g1 -D_GLIBCXX_ASSERTIONS")
# Each function of the release build is a section of its own, for the link to order (link_order.cmake).
set(CMAKE_CXX_FLAGS_RELEASE "-ffunction-sections -O2 -g1 -DNDEBUG")

# Peers must compute the same floats, so multiplies and adds are never fused.
add_compile_options(-ffp-contract=off -pthread)
add_compile_options(-Wall -Wextra -Wnon-virtual-dtor -Wimplicit-fallthrough -Wno-missing-field-initializers -Werror)
add_link_options(-fuse-ld=mold -pthread)
# With each release function in a section of its own, mold would lay them out file by file; it keeps the profile's
# hot and unlikely functions apart, as it did before, when told to. The program itself is linked by GNU ld, in the
# order of link_order.cmake.
add_link_options($<$<AND:$<CONFIG:Release>,$<NOT:$<STREQUAL:$<TARGET_PROPERTY:NAME>,quovale>>>:-Wl,-z,keep-text-section-prefix>)
include_directories(${PROJECT_SOURCE_DIR}/src)

if(QV_FUZZ)
    set(QV_SANITIZE ON)
endif()
if(QV_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -fno-omit-frame-pointer)
    add_link_options(${sanitizers})
endif()
if(QV_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Paths are made relative to the checkout, so that several checkouts share one cache.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_INODECACHE=1
        CCACHE_PCH_EXTSUM=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp" -fdebug-compilation-dir=.)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/profile.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/link_order.cmake)
