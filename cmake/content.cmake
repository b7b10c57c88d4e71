# The built content folder lies beside bin/, where the programs look for it.

set(QV_CONTENT_DIR ${PROJECT_BINARY_DIR}/content)

# Content that is read as it is written.
file(GLOB_RECURSE plain_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/content
    content/builtin/* content/config/* content/framework/* content/shaders/* content/tables/* content/templates/*)
set(copies)
foreach(file IN LISTS plain_files)
    # The configuration files lie at the top.
    string(REGEX REPLACE "^config/" "" copy ${file})
    add_custom_command(OUTPUT ${QV_CONTENT_DIR}/${copy}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/content/${file} ${QV_CONTENT_DIR}/${copy}
        DEPENDS ${PROJECT_SOURCE_DIR}/content/${file}
        COMMENT "Copying content/${file}")
    list(APPEND copies ${QV_CONTENT_DIR}/${copy})
endforeach()
add_custom_target(plain_content DEPENDS ${copies})

# All of it. A folder that generates content adds its own target to this one.
add_custom_target(content ALL)
add_dependencies(content plain_content)
