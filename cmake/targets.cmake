# How folders become targets. A target is named for its folder: src/engine/math is `engine_math`,
# tools/backend is `backend`, tests/support is `support`.

# Adds every folder that matches one of the patterns and has a CMakeLists.txt.
function(qv_add_folders)
    foreach(pattern IN LISTS ARGN)
        file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern}/CMakeLists.txt)
        foreach(list IN LISTS lists)
            cmake_path(GET list PARENT_PATH folder)
            add_subdirectory(${folder})
        endforeach()
    endforeach()
endfunction()

function(qv_target_name folder result)
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${folder})
    string(REGEX REPLACE "^(src|tests/tools|tools|tests)/(.*)" "\\2" name ${name})
    string(REPLACE "/" "_" name ${name})
    set(${result} ${name} PARENT_SCOPE)
endfunction()

# A precompiled header that other targets reuse.
function(qv_precompiled_header name)
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
    target_precompile_headers(${name} PRIVATE ${ARGN})
    # The compiled header holds the checkout's path. ccache hashes this file in its place, and so hits across checkouts.
    file(CONFIGURE OUTPUT CMakeFiles/${name}.dir/cmake_pch.hxx.pch.sum CONTENT "${ARGN}")
endfunction()

set(QV_COMMON_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <coroutine> <cstdint> <cstring> <deque> <filesystem> <functional>
    <map> <memory> <mutex> <optional> <set> <span> <stdexcept> <string> <string_view> <thread> <unordered_map>
    <unordered_set> <utility> <variant> <vector> <fmt/format.h>)
qv_precompiled_header(common_pch ${QV_COMMON_HEADERS})

# The library of the calling folder: every .cpp in and below it, except main.cpp.
#   USES       our libraries that it calls
#   LIBS       outside libraries, kept private
#   SOURCES    generated sources
#   OPTIMISED  compile with -O2 in every preset: for number crunching that the build or the tests wait for
function(qv_library)
    cmake_parse_arguments(arg "OPTIMISED" "" "USES;LIBS;SOURCES" ${ARGN})
    qv_target_name(${CMAKE_CURRENT_SOURCE_DIR} name)
    qv_check_layering(${name} ${arg_USES})

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${name} STATIC ${sources} ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC ${arg_USES} dep::fmt PRIVATE ${arg_LIBS})
    if(arg_OPTIMISED)
        target_compile_options(${name} PRIVATE -O2)
    else()
        target_precompile_headers(${name} REUSE_FROM common_pch)
    endif()
endfunction()

# A program made of the calling folder's main.cpp and the given libraries.
function(qv_program name)
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_precompile_headers(${name} REUSE_FROM common_pch)
endfunction()

# The order of cmake/layers.txt: a library of src/ uses only the libraries of folders listed before its own. Libraries
# outside src/ (tools, fixtures) may use any.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/layers.txt QV_LAYERS REGEX "^[a-z]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/layers.txt)
list(TRANSFORM QV_LAYERS REPLACE "/" "_")

function(qv_check_layering name)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    if(folder MATCHES "^\\.\\.")
        return()
    endif()
    list(FIND QV_LAYERS ${name} rank)
    if(rank EQUAL -1)
        message(FATAL_ERROR "src/${folder} is in no layer: give it its place in cmake/layers.txt")
    endif()
    set(above)
    foreach(used IN LISTS ARGN)
        list(FIND QV_LAYERS ${used} usedRank)
        if(usedRank GREATER_EQUAL rank)
            list(APPEND above ${used})
        endif()
    endforeach()
    if(above)
        message(FATAL_ERROR "${name} must not use what lies above it in cmake/layers.txt: ${above}")
    endif()
endfunction()
