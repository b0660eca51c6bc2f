# Run by cmake --install (and CPack): installs the lesson library the build
# generated, each folder Data/SOURCES names, whole. The generator empties
# those folders before it writes them, so they hold nothing but its lessons.
# Expects KEYWELL_APP_DIR and KEYWELL_INSTALL_DATA.
set(sources ${KEYWELL_APP_DIR}/Data/SOURCES)
if(NOT EXISTS ${sources})
    message(FATAL_ERROR "${sources} is missing: build the program folder first")
endif()
# Slashes first: a folder's closing backslash would escape the list's ';'.
file(READ ${sources} text)
string(REPLACE "\\" "/" text "${text}")
string(REGEX MATCHALL "Folder: [^\n]*" lines "${text}")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^Folder: (.*)/$" "\\1" folder "${line}")
    get_filename_component(parent "${folder}" DIRECTORY)
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KEYWELL_INSTALL_DATA}/${parent}"
        TYPE DIRECTORY FILES "${KEYWELL_APP_DIR}/${folder}")
endforeach()
