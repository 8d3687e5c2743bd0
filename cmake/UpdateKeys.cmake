# Reading ORVANE_UPDATE_KEYS: the minisign public keys compiled into the client.
#
# orvane_update_key_lines(<lines-var> <files-var> <text>) sets <lines-var> to the
# key lines named by <text> (each the base64 line minisign prints, "RW...", or the
# path of a public key file holding one; separated by commas, semicolons or
# blanks), without duplicates, and <files-var> to the key files read. Any fault
# stops the configuration with a message naming it: the client drops at run time
# a key it cannot read, so a build that configured with such a key alone would
# take no update at all, and one with an empty list would carry no key.

# The base64 digits, in the order of their values.
set(ORVANE_BASE64_DIGITS "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")

# The first two bytes a key line decodes to (its algorithm), as "0xHH 0xHH".
function(orvane_key_algorithm_bytes line out)
    foreach(i 0 1 2)
        string(SUBSTRING "${line}" ${i} 1 digit)
        string(FIND "${ORVANE_BASE64_DIGITS}" "${digit}" value${i})
    endforeach()
    math(EXPR first "(${value0} << 2) | (${value1} >> 4)")
    math(EXPR second "((${value1} & 15) << 4) | (${value2} >> 2)")
    set(text "")
    foreach(byte ${first} ${second})
        math(EXPR high "${byte} >> 4")
        math(EXPR low "${byte} & 15")
        string(SUBSTRING "0123456789ABCDEF" ${high} 1 high)
        string(SUBSTRING "0123456789ABCDEF" ${low} 1 low)
        string(APPEND text " 0x${high}${low}")
    endforeach()
    string(STRIP "${text}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Checks one key line; `item` is what the list said (the line or a file's path).
function(orvane_check_key_line line item)
    string(LENGTH "${line}" length)
    if(NOT line MATCHES "^[A-Za-z0-9+/]*$")
        message(FATAL_ERROR "ORVANE_UPDATE_KEYS: \"${item}\" is malformed: a minisign public key is a line of "
                            "56 base64 characters (A-Z, a-z, 0-9, + and /), \"RW...\", or a .pub file holding one")
    endif()
    if(NOT length EQUAL 56)
        message(FATAL_ERROR "ORVANE_UPDATE_KEYS: \"${item}\" is malformed: a minisign public key line has 56 "
                            "base64 characters, this one ${length}")
    endif()
    # 42 bytes: the algorithm "Ed" (Ed25519), the key id, the public key. "Ed"
    # encodes as "RW" followed by a digit from Q to T.
    if(NOT line MATCHES "^RW[QRST]")
        orvane_key_algorithm_bytes("${line}" algorithm)
        message(FATAL_ERROR "ORVANE_UPDATE_KEYS: \"${item}\" has an unknown algorithm (${algorithm}): the client "
                            "takes only minisign's Ed25519 keys (\"Ed\", lines \"RW...\") and would drop it")
    endif()
endfunction()

function(orvane_update_key_lines lines_var files_var text)
    string(REGEX REPLACE "[,; \t\r\n]+" ";" items "${text}")
    set(lines "")
    set(files "")
    foreach(item IN LISTS items)
        if(item STREQUAL "")
            continue()
        endif()
        # A relative file name is taken from the source folder, where make runs.
        cmake_path(ABSOLUTE_PATH item BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE path)
        if(IS_DIRECTORY "${path}")
            message(FATAL_ERROR "ORVANE_UPDATE_KEYS: ${item} is a folder, not a public key file")
        elseif(EXISTS "${path}")
            list(APPEND files "${path}")
            # A public key file: an optional "untrusted comment:" line, then the key
            # line, as minisign writes it (and as the client reads one).
            file(READ "${path}" content LIMIT 4096)
            string(REGEX REPLACE "\r" "" content "${content}")
            string(REGEX REPLACE "^untrusted comment:[^\n]*\n" "" content "${content}")
            string(REGEX REPLACE "\n+$" "" content "${content}")
            if(content STREQUAL "" OR content MATCHES "\n")
                message(FATAL_ERROR "ORVANE_UPDATE_KEYS: ${item} is no minisign public key file (an \"untrusted "
                                    "comment:\" line, then one key line)")
            endif()
            set(line "${content}")
        elseif(item MATCHES "^[A-Za-z0-9+/]+$")
            set(line "${item}")
        else()
            message(FATAL_ERROR "ORVANE_UPDATE_KEYS: \"${item}\" is malformed: neither a minisign public key line "
                                "(56 base64 characters, \"RW...\") nor an existing public key file")
        endif()
        orvane_check_key_line("${line}" "${item}")
        list(APPEND lines "${line}")
    endforeach()
    if(lines STREQUAL "")
        message(FATAL_ERROR "ORVANE_UPDATE_KEYS (\"${text}\") names no key: give one or more minisign public "
                            "keys, or set it empty for the build tree's own key (cmake -DORVANE_UPDATE_KEYS=\"\": the "
                            "tree keeps a value once given; docs/publishing.md)")
    endif()
    list(REMOVE_DUPLICATES lines)
    set(${lines_var} "${lines}" PARENT_SCOPE)
    set(${files_var} "${files}" PARENT_SCOPE)
endfunction()
