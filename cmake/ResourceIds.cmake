# Writes OUT, a header listing every number res/resource.h defines
# (kResourceHeaderIds), so that the code can check at compile time that the ids it
# makes itself stay apart from the resources' (ui/AppMessages.h). The
# configuration runs again whenever resource.h changes.
function(orvane_resource_ids header out)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
    file(STRINGS ${header} lines REGEX "^#define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+[0-9]+")
    set(numbers "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^#define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+([0-9]+).*$" "\\1" number "${line}")
        string(APPEND numbers "    ${number},\n")
    endforeach()
    file(CONFIGURE OUTPUT ${out} CONTENT
"// Made by cmake/ResourceIds.cmake from res/resource.h: every number it defines.
#pragma once

constexpr unsigned kResourceHeaderIds[] = {
${numbers}};
" @ONLY)
endfunction()
