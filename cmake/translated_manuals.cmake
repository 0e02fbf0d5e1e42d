# The manuals in the languages of po/man/po4a.cfg, made by po4a from
# po/man/LANGUAGE.po at build time, whatever target is built, so that an
# install after any build finds them: on Linux each language's page
# installed as share/man/LANGUAGE/man1/museums.1.gz, compressed as the
# English one is; on Windows the Windows page as museums.LANGUAGE.html in
# the zip. po4a writes no page whose translation is not whole. Without
# po4a the manuals are the English ones only.
find_program(PO4A po4a)
if(NOT PO4A)
  message(WARNING "po4a not found (Debian: po4a): the manuals are built in English only")
  return()
endif()
file(STRINGS po/man/po4a.cfg manual_languages REGEX "^\\[po4a_langs\\]")
string(REGEX REPLACE "^\\[po4a_langs\\]" "" manual_languages "${manual_languages}")
string(REGEX MATCHALL "[^ \t]+" manual_languages "${manual_languages}")
set(pages "")
set(sources po/man/po4a.cfg docs/museums.1 docs/museums-windows.1)
foreach(language IN LISTS manual_languages)
  list(APPEND pages ${PROJECT_BINARY_DIR}/man/${language}/museums.1 ${PROJECT_BINARY_DIR}/man/${language}/museums-windows.1)
  list(APPEND sources po/man/${language}.po)
endforeach()
# po4a judges by its own dates whether a page is up to date, and keeps an
# old page where the translation changed: so the old pages go first, and
# --force makes them anew. A page that it did not write, its translation
# not whole, stops the build with the reason, never left old or empty.
add_custom_command(OUTPUT ${pages}
                   COMMAND ${CMAKE_COMMAND} -E rm -f ${pages}
                   COMMAND ${PO4A} --quiet --force --no-update --srcdir ${PROJECT_SOURCE_DIR}
                           --destdir ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/po/man/po4a.cfg
                   COMMAND ${CMAKE_COMMAND} "-DPAGES=${pages}" -P ${PROJECT_SOURCE_DIR}/cmake/need_pages.cmake
                   DEPENDS ${sources} VERBATIM)
set(made "")
foreach(language IN LISTS manual_languages)
  set(page ${PROJECT_BINARY_DIR}/man/${language}/museums)
  if(WIN32)
    if(MANDOC)
      add_custom_command(OUTPUT museums.${language}.html
                         COMMAND ${MANDOC} -Thtml ${page}-windows.1 > museums.${language}.html
                         DEPENDS ${page}-windows.1 VERBATIM)
      list(APPEND made museums.${language}.html)
    endif()
    install(FILES ${PROJECT_BINARY_DIR}/museums.${language}.html DESTINATION .)
  else()
    add_custom_command(OUTPUT ${page}.1.gz
                       COMMAND gzip -9n -c ${page}.1 > ${page}.1.gz
                       DEPENDS ${page}.1 VERBATIM)
    list(APPEND made ${page}.1.gz)
    install(FILES ${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1 RENAME museums.1.gz)
  endif()
endforeach()
add_custom_target(translated_manuals ALL DEPENDS ${made})
add_dependencies(museums translated_manuals)
