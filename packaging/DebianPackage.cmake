# SPDX-License-Identifier: MIT
# The Debian package, made by CPack: scripts/package.sh builds it as
# velmo_VERSION_ARCH.deb. Its dependencies are the shared libraries that
# dpkg-shlibdeps finds the programs using, and Debian's attr for
# velmo-make-person's setfattr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Velmo developers <velmo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast mail sender for the desktop")
# CPack puts the summary above it as the synopsis and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmo sends one mail at a time through an SMTP server from a single
compose window. It opens mail links from the browser, lists your person
files and vCard contacts in its recipient menu, keeps a list of servers,
and its compose form can live on in a shelf window.")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VELMO_LIBRARY_DIR})
# libsecret, libssl and libdbus are loaded at run time
# (platform/mail/Keyring.cpp, platform/net/TlsChannel.cpp,
# platform/desktop/DesktopNotification.cpp), so the library scan does not
# see them;
# nor libcurl, loaded only for an OAuth2 sign-in of Velmo's own
# (platform/net/HttpsForm.cpp), which without it fails in words, nor
# Enchant, loaded for spell checking (platform/spelling), which without it
# underlines nothing; Qt's catalogues give Qt's own words (a text's
# context menu) in the desktop's language, English without them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "attr, libsecret-1-0, libssl3, libdbus-1-3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4, libenchant-2-2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installing with DESTDIR keeps the install-time prefix /usr, which the
# desktop entries' Exec lines name.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
