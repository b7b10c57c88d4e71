# The libraries of packages.txt, as imported targets.

find_package(PkgConfig REQUIRED)

# Makes `dep::<name>` from pkg-config modules.
function(qv_import name)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
    add_library(dep::${name} ALIAS PkgConfig::${name})
endfunction()

qv_import(bullet bullet)
qv_import(crypto libcrypto)
qv_import(ssl libssl)
qv_import(curl libcurl)
qv_import(epoxy epoxy)
qv_import(expat expat)
qv_import(fmt fmt)
qv_import(httplib cpp-httplib)
qv_import(microhttpd libmicrohttpd)
qv_import(qrencode libqrencode)
qv_import(luajit luajit)
# Linked by the tests that decode the videos that the program writes.
qv_import(media libavcodec libavformat libavutil libswscale)
qv_import(mosquitto libmosquitto)
qv_import(lz4 liblz4)
qv_import(opus opus)
# Linked by the tests that drive SDL themselves; the program opens it (below).
qv_import(sdl sdl2)
# Linked by the tests that write sound files; the program opens it (below).
qv_import(sndfile sndfile)
qv_import(sodium libsodium)
qv_import(sqlite sqlite3)
qv_import(stb stb)
qv_import(unibreak libunibreak)
qv_import(websockets libwebsockets)
qv_import(zip libzip)
qv_import(zlib zlib)

# Libraries that the program opens when it first needs them, and never links: their headers, and each library's file
# name as a definition QV_<NAME>_LIBRARY. See engine/base/shared_library.h for why.
function(qv_import_opened name)
    pkg_check_modules(${name} REQUIRED QUIET ${ARGN})
    add_library(dep_${name}_headers INTERFACE)
    target_include_directories(dep_${name}_headers INTERFACE ${${name}_INCLUDE_DIRS})
    foreach(library IN LISTS ${name}_LINK_LIBRARIES)
        # libavcodec.so is a link to libavcodec.so.59.37.100, which the loader knows as libavcodec.so.59.
        file(REAL_PATH ${library} file)
        cmake_path(GET file FILENAME file)
        # The C library's own, such as libm.so, are linker scripts that every process has loaded already.
        if(NOT file MATCHES "^lib[A-Za-z0-9_.-]+\\.so\\.[0-9]+")
            continue()
        endif()
        string(REGEX REPLACE "^(lib([A-Za-z0-9_.-]+)\\.so\\.[0-9]+).*" "\\1;\\2" parts ${file})
        list(GET parts 0 soname)
        list(GET parts 1 stem)
        string(TOUPPER ${stem} stem)
        string(REGEX REPLACE "[-.]" "_" stem ${stem})
        target_compile_definitions(dep_${name}_headers INTERFACE QV_${stem}_LIBRARY="${soname}")
    endforeach()
    add_library(dep::${name}_headers ALIAS dep_${name}_headers)
endfunction()

qv_import_opened(assimp assimp)
qv_import_opened(video libavcodec libavformat libavutil libswscale)
# Sound: the device layer, the speech synthesiser and the sound file reader, with the sound servers they bring along.
qv_import_opened(espeak espeak-ng)
qv_import_opened(openal openal)
# The palette quantiser of the picture import, with its thread pool.
qv_import_opened(imagequant imagequant)
# The desktop's file dialogs, opened by the first dialog shown.
qv_import_opened(gtk gtk+-3.0)
# Fonts and the shaping of text.
qv_import_opened(text freetype2 harfbuzz)
# Windows, input and the clipboard, with the display servers behind them.
qv_import_opened(sdl_api sdl2)
qv_import_opened(sound_files sndfile vorbis)
# The workbook writer of the translation tools.
qv_import_opened(xlsxwriter xlsxwriter)
# The reader of binary workbooks, for the table export.
qv_import_opened(freexl freexl)

# Recast and Detour come without a pkg-config file.
add_library(dep::recast INTERFACE IMPORTED GLOBAL)
target_link_libraries(dep::recast INTERFACE Recast Detour)
# The Lua modules. Their pkg-config files would bring in a second interpreter.
add_library(lua_modules INTERFACE)
foreach(module cjson lpeg mime socket)
    find_library(lua_${module}_library lua5.1-${module} REQUIRED)
    target_link_libraries(lua_modules INTERFACE ${lua_${module}_library})
endforeach()
add_library(dep::lua_modules ALIAS lua_modules)

# CLI11, GLM, nlohmann-json and protozero are headers on the default path and need no target.

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Debian's interpreter, the one that sees the python3-* packages.
find_program(QV_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
