# make package: the Debian packages of the unit (headunit: its programs, libraries, image and
# start script) and of the simulators (headunit-sim: the MCU and the phone's control, the
# navigation and chess stand-ins), for the processor the build is for, into BUILD/packages/.
# Each target goes in through its own hu_install line; everything lands under /usr/lib/headunit,
# laid out as a build, and /usr/bin/headunit starts it.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/run-headunit DESTINATION ${HU_INSTALL_DIR}/scripts COMPONENT unit)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/headunit DESTINATION bin COMPONENT unit)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME headunit)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Head unit team <headunit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "In-car head unit: shell, phone, game and window server")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL unit sim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_UNIT_PACKAGE_NAME headunit)
set(CPACK_DEBIAN_SIM_PACKAGE_NAME headunit-sim)
set(CPACK_COMPONENT_UNIT_DESCRIPTION "In-car head unit: its programs, libraries, device image and start script")
set(CPACK_COMPONENT_SIM_DESCRIPTION "Simulators of the head unit's peers: the vehicle MCU, the phone, navigation, chess")
set(CPACK_COMPONENT_SIM_DEPENDS unit)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The libraries the programs link and the faces their texts take, named by hand: the same list
# serves a cross build, where dpkg-shlibdeps cannot read the target's programs.
set(CPACK_DEBIAN_UNIT_PACKAGE_DEPENDS "libc6, libstdc++6, libsdl2-2.0-0, libx11-6, libfreetype6, libfontconfig1, \
libpng16-16, libtinyxml2.6.2v5, libssl3, fonts-dejavu-core, fonts-wqy-microhei, util-linux")
# A cross build names its processor (cmake/toolchains/); the host's is dpkg's own.
if(HU_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${HU_DEBIAN_ARCHITECTURE})
endif()
include(CPack)
