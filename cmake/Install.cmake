# cmake --install BUILD [--prefix DIR]: the two programs, their manual pages,
# the desktop entry with its icon, and the documentation.
include(GNUInstallDirs)

# The manual pages carry the project's version.
set(VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/share/oxlin.6 ${CMAKE_BINARY_DIR}/share/oxlin.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/share/oxlin-capture.1 ${CMAKE_BINARY_DIR}/share/oxlin-capture.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/share/oxlin.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/share/oxlin-capture.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/share/oxlin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/share/oxlin.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The programs are defined at the end of the top-level directory (once the
# content files are known to be there), so their rules are added after them.
function(oxlin_install_programs)
  foreach(program oxlin oxlin-capture)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL oxlin_install_programs)
