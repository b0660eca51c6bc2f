# cmake --install: the FHS layout of a desktop program. The programs find
# their data at <their folder>/../share/keywell (src/core/common/programfolder),
# so the folders are fixed here rather than taken from GNUInstallDirs.
set(KEYWELL_INSTALL_DATA share/keywell)

install(TARGETS keywell chama zigen keywell-class RUNTIME DESTINATION bin)
# The statistics window and the error sound, each loaded on first use.
install(TARGETS keywell-statistics keywell-sound LIBRARY DESTINATION ${KEYWELL_INSTALL_MODULES})
install(FILES ${KEYWELL_APP_DIR}/winwb86U.dat ${KEYWELL_APP_DIR}/winwb98U.dat
    ${KEYWELL_APP_DIR}/winqpU.dat DESTINATION ${KEYWELL_INSTALL_DATA})

# The lesson tree, the tips, the sound and the picture, file by file as the
# build made them: whatever a learner added to build/app stays out.
get_property(shipped GLOBAL PROPERTY KEYWELL_SHIPPED_DATA)
foreach(file ${shipped})
    file(RELATIVE_PATH relative ${KEYWELL_APP_DIR} ${file})
    get_filename_component(folder ${relative} DIRECTORY)
    install(FILES ${file} DESTINATION ${KEYWELL_INSTALL_DATA}/${folder})
endforeach()
# The lesson library made at build time, whose file names only the build's
# Data/SOURCES knows.
install(CODE "set(KEYWELL_APP_DIR \"${KEYWELL_APP_DIR}\")
    set(KEYWELL_INSTALL_DATA \"${KEYWELL_INSTALL_DATA}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallLibrary.cmake)

# Menu entries, icons and the software centre's description. The icon of a
# program is named after its desktop entry.
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging}/org.keywell.Keywell.desktop ${packaging}/org.keywell.Chama.desktop
    ${packaging}/org.keywell.Zigen.desktop DESTINATION share/applications)
install(FILES ${packaging}/org.keywell.Keywell.metainfo.xml DESTINATION share/metainfo)
foreach(size ${KEYWELL_ICON_SIZES})
    set(icons share/icons/hicolor/${size}x${size}/apps)
    install(FILES ${KEYWELL_ARTWORK_DIR}/keywell-${size}.png DESTINATION ${icons}
        RENAME org.keywell.Keywell.png)
    install(FILES ${KEYWELL_ARTWORK_DIR}/chama-${size}.png DESTINATION ${icons}
        RENAME org.keywell.Chama.png)
    install(FILES ${KEYWELL_ARTWORK_DIR}/zigen-${size}.png DESTINATION ${icons}
        RENAME org.keywell.Zigen.png)
endforeach()

# What Debian asks of every package: the copyright file, the changelog and a
# manual page for each program, the last two compressed as Debian ships them
# (gzip -n stores no name or time, so every build makes the same bytes).
set(docs ${CMAKE_BINARY_DIR}/packaging)
set(compressed "")
foreach(file changelog man/keywell.1 man/chama.1 man/zigen.1 man/keywell-class.1)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${docs}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/${file} ${docs}/${name}
        COMMAND gzip -9nf ${docs}/${name}
        DEPENDS ${packaging}/${file}
        VERBATIM)
    list(APPEND compressed ${docs}/${name}.gz)
endforeach()
add_custom_target(keywell_package_docs ALL DEPENDS ${compressed})
install(FILES ${packaging}/copyright ${docs}/changelog.gz DESTINATION share/doc/keywell)
install(FILES ${docs}/keywell.1.gz ${docs}/chama.1.gz ${docs}/zigen.1.gz
    ${docs}/keywell-class.1.gz DESTINATION share/man/man1)
