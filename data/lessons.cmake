# The lesson library and the generated data of the program folder:
# data/Data copied file by file (a rebuild copies only what changed), the
# Wubi radical and basic practice lessons made from the dictionaries, the
# error sound and the background picture.
file(GLOB_RECURSE lesson_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/Data/*)
set(lesson_outputs "")
foreach(rel ${lesson_files})
    get_filename_component(dir ${KEYWELL_APP_DIR}/${rel} DIRECTORY)
    add_custom_command(OUTPUT ${KEYWELL_APP_DIR}/${rel}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${rel} ${KEYWELL_APP_DIR}/${rel}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${rel}
        VERBATIM)
    list(APPEND lesson_outputs ${KEYWELL_APP_DIR}/${rel})
endforeach()

set(wubi_basic_lessons 01.一级简码 02.二级简码 03.三级简码 04.无简码字 05.双字词组 06.三字词组
    07.四字词组 08.多字词组 09.（1500常用字） 10.（次1500常用字）)
foreach(version 86 98)
    set(dir ${KEYWELL_APP_DIR}/Data/五笔打字/五笔基础${version}版)
    set(outputs "")
    foreach(n 01 02 03 04 05)
        list(APPEND outputs ${dir}/字根练习/字根练习${n}.txt)
    endforeach()
    foreach(name ${wubi_basic_lessons})
        list(APPEND outputs ${dir}/基础练习/${name}.txt)
    endforeach()
    # The standard list of common characters, 20 lessons to each of its levels.
    foreach(level 一 二)
        foreach(n RANGE 1 20)
            string(REGEX REPLACE "^([0-9])$" "0\\1" n ${n})
            list(APPEND outputs ${dir}/基础练习/常用字/${level}级常用字${n}.txt)
        endforeach()
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND keywell-datagen wubi ${version} ${KEYWELL_APP_DIR}/winwb${version}U.dat
            ${PINYIN_SOURCE} ${UNIHAN_MAPPINGS} ${KEYWELL_UNIHAN_READINGS} ${dir}
        DEPENDS keywell-datagen ${KEYWELL_APP_DIR}/winwb${version}U.dat ${PINYIN_SOURCE}
            ${UNIHAN_MAPPINGS} ${KEYWELL_UNIHAN_READINGS}
        COMMENT "Writing the Wubi ${version} practice lessons"
        VERBATIM)
    list(APPEND lesson_outputs ${outputs})
endforeach()

add_custom_command(OUTPUT ${KEYWELL_APP_DIR}/Error.wav
    COMMAND keywell-datagen sound ${KEYWELL_APP_DIR}/Error.wav
    DEPENDS keywell-datagen
    COMMENT "Writing Error.wav"
    VERBATIM)
add_custom_command(OUTPUT ${KEYWELL_APP_DIR}/BackPic.bmp
    COMMAND keywell-datagen picture ${KEYWELL_APP_DIR}/BackPic.bmp
    DEPENDS keywell-datagen
    COMMENT "Writing BackPic.bmp"
    VERBATIM)

add_custom_target(keywell_lessons_data ALL DEPENDS
    ${lesson_outputs} ${KEYWELL_APP_DIR}/Error.wav ${KEYWELL_APP_DIR}/BackPic.bmp)
add_dependencies(keywell_data keywell_lessons_data)
