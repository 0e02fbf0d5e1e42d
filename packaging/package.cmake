# The packages CPack makes of what `cmake --install` puts in place: on
# Linux a Debian package laid out as Debian expects, with the manual and
# the documents installed here; on Windows a zip of museums.exe with its
# README, manual (as HTML), licence and sample files.

file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^museums \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()

set(CPACK_PACKAGE_NAME museums)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The museums developers")
set(CPACK_PACKAGE_CONTACT "The museums developers <museums@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "museum catalogue to framed report, as the old DOS program did")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "museums asks for the name of a fixed-column catalogue file in code page\n"
       "866, echoes every museum it reads, and writes a box-drawn report with the\n"
       "lowest and highest ticket price to res.cpp; then it answers the names\n"
       "listed in poisk.dat. Every byte of the report, every price included, is\n"
       "what the old DOS catalogue program wrote, so that catalogues and query\n"
       "files from the old machine give identical reports. At a UTF-8 terminal\n"
       "the console shows code page 866 as letters.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Windows has no man: the manual goes in the zip as a page a browser
  # shows, the one written for Windows (cmd, PowerShell, code page 866).
  # Only the zip needs mandoc; the program builds without it.
  find_program(MANDOC mandoc)
  set(html ${PROJECT_BINARY_DIR}/museums.html)
  if(MANDOC)
    add_custom_command(OUTPUT museums.html
                       COMMAND ${MANDOC} -Thtml ${PROJECT_SOURCE_DIR}/docs/museums-windows.1 > museums.html
                       DEPENDS docs/museums-windows.1 VERBATIM)
    add_custom_target(manual_page ALL DEPENDS museums.html)
    add_dependencies(museums manual_page)
  endif()
  install(CODE "if(NOT EXISTS \"${html}\")
                  message(FATAL_ERROR \"museums.html is made by mandoc (Debian: mandoc), which the configure did not find\")
                endif()")
  install(FILES ${html} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME museums-${PROJECT_VERSION}-windows-x86_64)
else()
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/museums)
  # Debian keeps manuals and changelogs compressed, without a time stamp.
  foreach(page docs/museums.1 packaging/changelog)
    get_filename_component(name ${page} NAME)
    add_custom_command(OUTPUT ${name}.gz
                       COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${page} > ${name}.gz
                       DEPENDS ${page} VERBATIM)
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS museums.1.gz changelog.gz)
  # gzip is on every system this builds on: whatever target is built, the
  # install that follows finds them.
  add_dependencies(museums compressed_docs)
  install(FILES ${PROJECT_BINARY_DIR}/museums.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc})
  install(FILES examples/katalog.txt examples/poisk.dat DESTINATION ${doc}/examples)
  install(FILES packaging/bash-completion/museums DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/museums)
endif()
include(cmake/translated_manuals.cmake)
include(CPack)
