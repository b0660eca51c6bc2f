# Shared options every target links (privately: they never travel).
add_library(keywell_options INTERFACE)
target_compile_features(keywell_options INTERFACE cxx_std_20)
target_compile_definitions(keywell_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS QT_NO_FOREACH)
target_compile_options(keywell_options INTERFACE -Wall -Wextra)
if(KEYWELL_WERROR)
    target_compile_options(keywell_options INTERFACE -Werror)
endif()

set(KEYWELL_CORE_INCLUDE ${PROJECT_SOURCE_DIR}/src/core)
set(KEYWELL_UI_INCLUDE ${PROJECT_SOURCE_DIR}/src/ui)

# keywell_core_library(<name> <sources...> [PUBLIC deps...] [PRIVATE deps...]):
# the static library keywell_core_<name> of src/core/<name>. Core code sees
# only src/core and links QtCore and QtGui at most, so a widget, X11 or D-Bus
# call there fails to build.
function(keywell_core_library name)
    cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
    set(target keywell_core_${name})
    add_library(${target} STATIC ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${target} PUBLIC ${KEYWELL_CORE_INCLUDE})
    target_link_libraries(${target} PUBLIC Qt6::Core ${ARG_PUBLIC}
        PRIVATE keywell_options ${ARG_PRIVATE})
    set_property(GLOBAL APPEND PROPERTY KEYWELL_CORE_TARGETS ${target})
endfunction()

# keywell_ui_library(<name> <sources...> [PUBLIC deps...] [PRIVATE deps...]):
# the static library keywell_ui_<name> of src/ui/<name>, widgets on top of core.
function(keywell_ui_library name)
    cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
    set(target keywell_ui_${name})
    add_library(${target} STATIC ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${target} PUBLIC ${KEYWELL_UI_INCLUDE})
    target_link_libraries(${target} PUBLIC Qt6::Widgets ${ARG_PUBLIC}
        PRIVATE keywell_options ${ARG_PRIVATE})
endfunction()

# keywell_program(<name> <sources...> DEPS lib...): an executable placed in
# the program folder.
function(keywell_program name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE keywell_options ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KEYWELL_APP_DIR})
endfunction()

# keywell_check_core(<target>...): fails the configure step when the link
# closure of a target that must stay widget-free reaches a UI library, Qt
# Widgets, X11, xcb, D-Bus, Network or Multimedia.
function(keywell_check_core)
    foreach(root ${ARGN})
        set(seen "")
        set(queue ${root})
        while(queue)
            list(POP_FRONT queue item)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(item IN_LIST seen OR NOT TARGET ${item})
                continue()
            endif()
            list(APPEND seen ${item})
            if(item MATCHES "^keywell_ui_|^Qt6::(Widgets|DBus|Network|Multimedia)$|X11|XCB")
                message(FATAL_ERROR "${root} must not link ${item}")
            endif()
            get_target_property(type ${item} TYPE)
            set(links "")
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(direct ${item} LINK_LIBRARIES)
                if(direct)
                    list(APPEND links ${direct})
                endif()
            endif()
            get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
            if(iface)
                list(APPEND links ${iface})
            endif()
            list(APPEND queue ${links})
        endwhile()
    endforeach()
endfunction()

# keywell_check_not_linked(<target> <regex>): fails the configure step when
# the link closure of the target reaches a target whose name matches.
function(keywell_check_not_linked root pattern)
    set(seen "")
    set(queue ${root})
    while(queue)
        list(POP_FRONT queue item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        if(item MATCHES "${pattern}")
            message(FATAL_ERROR "${root} must not link ${item}")
        endif()
        get_target_property(type ${item} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${item} LINK_LIBRARIES)
            if(direct)
                list(APPEND queue ${direct})
            endif()
        endif()
        get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND queue ${iface})
        endif()
    endwhile()
endfunction()
