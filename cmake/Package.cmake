# The Debian package: cpack -G DEB (scripts/package) packs the install above with the prefix
# /usr. dpkg-shlibdeps finds the libraries' packages; the soundfont that plays the music, the
# font of the Japanese texts and Qt's SQLite driver (a plugin, loaded by name: only a
# Recommends of libqt6sql6, and without it no history is kept) are named here.
set(CPACK_PACKAGE_NAME kavalo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kavalo developers")
set(CPACK_PACKAGE_CONTACT "Kavalo developers <maintainers@users.noreply.c-seed-473cff03.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rummy-style card game against three computer characters")
set(CPACK_PACKAGE_DESCRIPTION
    "Kavalo is a desktop card game with a Japanese or English interface:
you against three computer characters in a rummy-family game with one
52-card deck, with calls on a discard, lay-offs and seven pairs, over
ten-game matches with a high score and a best-ten ranking kept in each
player's home folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install script writes the launcher link and desktop entry under DESTDIR + prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont, fonts-ipafont-gothic, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/kavalo/kavalo")
include(CPack)
