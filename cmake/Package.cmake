# cpack -G DEB (from the build folder): a Debian package of what
# cmake --install lays out, under /usr. dpkg-shlibdeps finds the libraries
# the programs link; Depends adds what they load at run time without linking
# it: the picture plugins, the SQLite driver of the statistics, Qt's own
# translations and the fonts that the
# Chinese faces of the settings resolve to. There are no maintainer scripts:
# removing the package leaves every learner's files where they are.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keywell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "typing tutor for English and Chinese (Wubi, pinyin)")
# Lines of the long description stay under 80 columns, as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION
    "Keywell (青禾键苑) teaches typing English and Chinese: lessons, a typing\n\
view that judges every key, a virtual keyboard, Wubi 86, Wubi 98 and pinyin\n\
code hints, test records and wrong-character practice. With Chama, the code\n\
lookup tool, and Zigen, the Wubi radical chart.")
set(CPACK_PACKAGE_CONTACT "Keywell maintainers <maintainers@keywell.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, libqt6sql6-sqlite, qt6-translations-l10n, qt6-wayland, fonts-dejavu-core, fonts-noto-cjk | fonts-arphic-uming")
# The PostgreSQL driver only for a class on a shared server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming, fonts-noto-cjk, xdg-utils, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6 | ibus")
include(CPack)
