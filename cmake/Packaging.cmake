# Installing Kelvarin like any other program (`cmake --install`, `make install`) and its Debian
# package (`make package`): the programs, the Python module (src/python), the desktop entry and
# icon, the manual pages.
if(TARGET kelvarin)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/kelvarin.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/kelvarin.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Manual pages, compressed as Debian's are: kelvarin-cli's made from its help texts by help2man
# (cmake/ManPage.cmake), the desktop's written by hand.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
set(man_dir ${PROJECT_BINARY_DIR}/man)
set(man_pages)
if(TARGET kelvarin-cli AND HELP2MAN AND GZIP)
  add_custom_command(
    OUTPUT ${man_dir}/kelvarin-cli.1.gz
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvarin-cli> -DHELP2MAN=${HELP2MAN}
            -DVERSION=${PROJECT_VERSION} -DOUTPUT=${man_dir}/kelvarin-cli.1
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMAND ${GZIP} -9nf ${man_dir}/kelvarin-cli.1
    DEPENDS kelvarin-cli ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the manual page of kelvarin-cli")
  list(APPEND man_pages ${man_dir}/kelvarin-cli.1.gz)
endif()
if(TARGET kelvarin AND GZIP)
  add_custom_command(
    OUTPUT ${man_dir}/kelvarin.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/man/kelvarin.1 > ${man_dir}/kelvarin.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/kelvarin.1)
  list(APPEND man_pages ${man_dir}/kelvarin.1.gz)
endif()
if(man_pages)
  add_custom_target(kelvarin_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Debian package: kelvarin_<version>_<arch>.deb, its library dependencies found by
# dpkg-shlibdeps, the interpreter the module was built for and NumPy, which it hands its arrays in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvarin)
set(CPACK_PACKAGE_VENDOR "Kelvarin")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "alpha dose rates to water at UO2 fuel")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvarin estimates the dose rate that alpha particles deliver to water against UO2 fuel
(a flat surface, a water-filled crack, a spherical particle) by Monte Carlo, with a fitted
model and one on ICRU 49 stopping powers. It comes as a desktop program (kelvarin), a command
line (kelvarin-cli) and a Python module (kelvarin).")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kelvarin developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KELVARIN_PYTHON)
  # The module is built for one minor version of the interpreter, as Debian's own modules are.
  math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${next_minor}), python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-pandas, python3-distributed, python3-matplotlib")
endif()
include(CPack)
