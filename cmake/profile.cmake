# The release build is optimised by a profile of the programs' own runs: the compiler inlines where calls are hot,
# keeps the blocks that those runs took in a line and moves the rest aside, and marks each function hot, unlikely or
# neither. GNU ld, which links the program, places the unlikely and the hot functions apart from the rest in its
# default script, so that the code that a frame reaches shares fewer pages with code that never runs.
#
# tools/scripts/release_profile.py records the profile with the programs of the `profile` preset (QV_PROFILE_GENERATE)
# and writes it in LLVM's text form, so that a diff shows what changed. A function changed since then is compiled as
# if it had no profile: the build stays correct, only slower there.
#
# A profile only steers choices that keep every result (what to inline, the order of blocks, where code goes); nothing
# here may reorder or fuse floating-point arithmetic, since peers built with and without it must compute the same bits.

option(QV_PROFILE_GENERATE "Build programs that record a profile of their runs, for tools/scripts/release_profile.py"
       OFF)
# A release folder configured before the profile existed follows it too.
set(profile_default "")
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(profile_default ${PROJECT_SOURCE_DIR}/cmake/release.proftext)
endif()
set(QV_PROFILE ${profile_default} CACHE FILEPATH "A profile of the programs' runs, in LLVM's text form, to optimise by")

if(QV_PROFILE_GENERATE)
    add_compile_options(-fprofile-instr-generate)
    add_link_options(-fprofile-instr-generate)
    return()
endif()
if(NOT QV_PROFILE)
    return()
endif()

find_program(QV_PROFDATA NAMES llvm-profdata-16)
if(NOT EXISTS ${QV_PROFILE} OR NOT QV_PROFDATA)
    set(missing llvm-profdata-16)
    if(NOT EXISTS ${QV_PROFILE})
        set(missing ${QV_PROFILE})
    endif()
    message(WARNING "Building without the profile of the programs' runs, as ${missing} is missing")
    return()
endif()

# The compiler reads the indexed form. Its name carries the text's hash, so that a new profile changes every compile
# command and the whole build follows it (ccache keys on the profile's contents as well).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_PROFILE})
file(SHA256 ${QV_PROFILE} profile_hash)
string(SUBSTRING ${profile_hash} 0 16 profile_hash)
set(indexed ${PROJECT_BINARY_DIR}/profile/${profile_hash}.profdata)
if(NOT EXISTS ${indexed})
    file(REMOVE_RECURSE ${PROJECT_BINARY_DIR}/profile)
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/profile)
    execute_process(COMMAND ${QV_PROFDATA} merge --output=${indexed} ${QV_PROFILE} RESULT_VARIABLE failed
                    ERROR_VARIABLE why)
    if(failed)
        file(REMOVE ${indexed})
        message(FATAL_ERROR "${QV_PROFDATA} could not read ${QV_PROFILE}: ${why}")
    endif()
endif()

# Ninja compiles in the build folder, and a path relative to it lets ccache share the compiles across checkouts.
if(CMAKE_GENERATOR MATCHES "Ninja")
    file(RELATIVE_PATH indexed ${PROJECT_BINARY_DIR} ${indexed})
endif()
# Functions that the profile does not know, or knows in an older shape, are expected after every change of the code.
add_compile_options(-fprofile-instr-use=${indexed} -Wno-profile-instr-unprofiled -Wno-profile-instr-out-of-date
                    -Wno-profile-instr-missing)
