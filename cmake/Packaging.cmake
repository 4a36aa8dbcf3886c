# The Debian package: `cpack -G DEB` in the build folder (after a build) makes
# skarnwell_<version>_<arch>.deb from the install rules, for /usr. The libraries it needs are
# found by dpkg-shlibdeps from the binary itself; the fallback font comes from fonts-dejavu-core.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skarnwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Skarnwell")
set(CPACK_PACKAGE_CONTACT "Skarnwell team <team@skarnwell.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait car shooter: hold to drive and fire, lift and time nearly stops")
set(CPACK_PACKAGE_DESCRIPTION "Drive an armed car up a scrolling road. Hold a finger, the mouse button,
Space or a pad's A down to fire and steer; lift it and time almost stops. Enemies, bosses,
loot and wingmen; a level map, garage, shops, lottery and achievements between battles.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text labels fall back to this face; the rest of the art is in the package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The GL driver behind libEGL / libGLESv2 (a desktop has one; a bare container may not).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
