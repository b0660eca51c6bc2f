# Shared options every target links.
add_library(keywell_options INTERFACE)
target_compile_features(keywell_options INTERFACE cxx_std_20)
target_compile_definitions(keywell_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS)
target_compile_options(keywell_options INTERFACE -Wall -Wextra)
if(KEYWELL_WERROR)
    target_compile_options(keywell_options INTERFACE -Werror)
endif()

# keywell_library(<folder> [DEPS lib...]): one static library per subsystem
# folder, named keywell_<folder>, made of every source in the folder except
# main.cpp (which belongs to the folder's program, if any).
function(keywell_library folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(keywell_${folder} STATIC ${sources})
    target_include_directories(keywell_${folder} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(keywell_${folder} PUBLIC keywell_options ${ARG_DEPS})
    # Ninja's moc step only reruns for the files it saw last time, so a
    # header added later would never be moc'ed: when the glob finds another
    # set of files, its stamp goes and the step runs again.
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/keywell_${folder}_sources.txt)
    set(old "")
    if(EXISTS ${list_file})
        file(READ ${list_file} old)
    endif()
    if(NOT old STREQUAL "${sources}")
        file(WRITE ${list_file} "${sources}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/keywell_${folder}_autogen/timestamp)
    endif()
endfunction()

# keywell_program(<name> <sources...> DEPS lib...): an executable placed in
# the program folder.
function(keywell_program name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE keywell_options ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KEYWELL_APP_DIR})
endfunction()
