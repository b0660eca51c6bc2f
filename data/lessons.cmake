# The lesson library and the generated data of the program folder:
# data/Data copied file by file (a rebuild copies only what changed), the
# Wubi radical and basic practice lessons made from the dictionaries, the
# collections made from texts in Debian packages, the error sound and the
# background picture.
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
    # The standard list of common characters, 20 lessons to each of its
    # levels, numbered through both (the names BuiltInLessons gives).
    set(i 0)
    foreach(level 一 二)
        foreach(n RANGE 1 20)
            math(EXPR i "${i} + 1")
            string(REGEX REPLACE "^([0-9])$" "0\\1" nn ${n})
            string(REGEX REPLACE "^([0-9])$" "0\\1" ii ${i})
            list(APPEND outputs ${dir}/基础练习/常用字/${ii}.${level}级常用字${nn}.txt)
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

# The characters and words typed differently in Wubi 86 and 98, for a
# learner moving from one to the other.
set(differences_lesson ${KEYWELL_APP_DIR}/Data/五笔打字/五笔86→98差异.txt)
add_custom_command(OUTPUT ${differences_lesson}
    COMMAND keywell-datagen differences ${KEYWELL_APP_DIR}/winwb86U.dat
        ${KEYWELL_APP_DIR}/winwb98U.dat ${PINYIN_SOURCE} ${UNIHAN_MAPPINGS} ${differences_lesson}
    DEPENDS keywell-datagen ${KEYWELL_APP_DIR}/winwb86U.dat ${KEYWELL_APP_DIR}/winwb98U.dat
        ${PINYIN_SOURCE} ${UNIHAN_MAPPINGS}
    COMMENT "Writing the Wubi 86 and 98 differences"
    VERBATIM)
list(APPEND lesson_outputs ${differences_lesson})

# The lesson library made from texts in Debian packages (scripts/packages.txt):
# one folder per collection under the article and test folders, and
# Data/SOURCES. The generator empties its folders first, so the file names it
# writes need not be known here; SOURCES stands for them all.
set(KEYWELL_LIBRARY_SOURCES /usr/share/games/fortunes
    /usr/share/gocode/src/github.com/pierrec/lz4/testdata/Mark.Twain-Tom.Sawyer.txt
    /usr/share/gocode/src/github.com/bkaradzic/go-lz4/testdata/pg1661.txt
    CACHE INTERNAL "fortunes-zh's folder and the two novels the lesson library is made from")
set(library_dictionaries ${KEYWELL_APP_DIR}/winwb86U.dat ${KEYWELL_APP_DIR}/winwb98U.dat
    ${KEYWELL_APP_DIR}/winqpU.dat)
list(GET KEYWELL_LIBRARY_SOURCES 0 fortunes_zh)
list(SUBLIST KEYWELL_LIBRARY_SOURCES 1 -1 novels)
foreach(text ${fortunes_zh}/tang300 ${fortunes_zh}/song100 ${fortunes_zh}/chinese ${novels})
    if(NOT EXISTS ${text})
        message(FATAL_ERROR "${text} is missing: install the packages of scripts/packages.txt")
    endif()
endforeach()
add_custom_command(OUTPUT ${KEYWELL_APP_DIR}/Data/SOURCES
    COMMAND keywell-datagen library ${library_dictionaries} ${UNIHAN_VARIANTS} ${UNIHAN_MAPPINGS}
        ${KEYWELL_LIBRARY_SOURCES} ${KEYWELL_APP_DIR}
    DEPENDS keywell-datagen ${library_dictionaries} ${UNIHAN_VARIANTS} ${UNIHAN_MAPPINGS}
        ${fortunes_zh}/tang300
        ${fortunes_zh}/song100 ${fortunes_zh}/chinese ${novels}
    COMMENT "Writing the lesson library"
    VERBATIM)
list(APPEND lesson_outputs ${KEYWELL_APP_DIR}/Data/SOURCES)

# The English words weak-spot practice is made of: wamerican's, those the
# novels use.
set(KEYWELL_WORD_LIST /usr/share/dict/american-english CACHE INTERNAL
    "The word list English weak-spot practice is made from")
if(NOT EXISTS ${KEYWELL_WORD_LIST})
    message(FATAL_ERROR "${KEYWELL_WORD_LIST} is missing: install the packages of scripts/packages.txt")
endif()
set(word_list ${KEYWELL_APP_DIR}/Data/words/english.txt)
add_custom_command(OUTPUT ${word_list}
    COMMAND keywell-datagen words ${KEYWELL_WORD_LIST} ${word_list} ${novels}
    DEPENDS keywell-datagen ${KEYWELL_WORD_LIST} ${novels}
    COMMENT "Writing the English word list"
    VERBATIM)
list(APPEND lesson_outputs ${word_list})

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
