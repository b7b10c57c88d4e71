# The order of the program's functions in the release link. A frame of the idle room server pays, after each sleep,
# for every page of code that it reaches; the functions that a room's frame runs, listed in cmake/link_order.txt by
# tools/scripts/link_order.py from the rooms' runs under callgrind, are linked together and first in the text, each
# compiled into a section of its own (`-ffunction-sections` in the release flags, compiler.cmake). GNU ld takes no
# list of functions, so the list becomes a linker script of one output section that names each function's sections
# in turn, inserted before the default script's `.text`. A name that no longer exists matches nothing, and a function
# that the list does not name goes where the default script puts it: a stale list costs only speed.

set(order ${PROJECT_SOURCE_DIR}/cmake/link_order.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${order})
file(STRINGS ${order} functions REGEX "^[A-Za-z_.$][A-Za-z0-9_.$]*$")
# The profile names the sections of the functions that it found hot or unlikely by that; either way one line of the
# script holds one function's, in the list's order.
set(sections "")
foreach(function IN LISTS functions)
    string(APPEND sections "    *(.text.hot.${function} .text.${function} .text.unlikely.${function})\n")
endforeach()
set(QV_LINK_ORDER_SCRIPT ${PROJECT_BINARY_DIR}/link_order.ld)
file(CONFIGURE OUTPUT ${QV_LINK_ORDER_SCRIPT}
     CONTENT "SECTIONS\n{\n  .text.frame :\n  {\n${sections}  }\n}\nINSERT BEFORE .text;\n" @ONLY)
