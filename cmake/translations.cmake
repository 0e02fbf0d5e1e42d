# The program's messages in other languages: po/LANGUAGE.po for each
# language of po/LINGUAS, compiled by msgfmt at build time, whatever target
# is built, so that an install after any build finds them. On POSIX the C
# library's gettext reads them, installed as
# share/locale/LANGUAGE/LC_MESSAGES/museums.mo (and, for the tests, found
# in this build's locale/ through MUSEUMS_LOCALEDIR); on Windows, which has
# no gettext, they are built into the program. Without msgfmt the program
# is built all the same, with its English texts only.
file(STRINGS po/LINGUAS linguas REGEX "^[^#]")
string(REGEX MATCHALL "[^ \t]+" languages "${linguas}")
find_program(MSGFMT msgfmt)
if(NOT MSGFMT)
  message(WARNING "msgfmt not found (Debian: gettext): the program is built without its translations")
  set(languages "")
endif()
set(catalogues "")
foreach(language IN LISTS languages)
  set(directory ${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES)
  add_custom_command(OUTPUT ${directory}/museums.mo
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
                     COMMAND ${MSGFMT} --check -o ${directory}/museums.mo ${PROJECT_SOURCE_DIR}/po/${language}.po
                     DEPENDS po/${language}.po VERBATIM)
  list(APPEND catalogues ${directory}/museums.mo)
  if(NOT WIN32)
    install(FILES ${directory}/museums.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
  endif()
endforeach()
add_custom_target(translations DEPENDS ${catalogues})
add_dependencies(museums translations)

# The patterns of the messages and the catalogue reader, on every system;
# the reader is tested on each, though only Windows reads with it.
target_sources(museums_platform PRIVATE src/platform/i18n.cpp src/platform/mo_catalogue.cpp)

if(WIN32)
  set(table ${PROJECT_BINARY_DIR}/embedded_catalogues.cpp)
  add_custom_command(OUTPUT ${table}
                     COMMAND ${CMAKE_COMMAND} -DOUTPUT=${table} "-DLANGUAGES=${languages}"
                             "-DCATALOGUES=${catalogues}" -P ${PROJECT_SOURCE_DIR}/cmake/embed_catalogues.cmake
                     DEPENDS ${catalogues} cmake/embed_catalogues.cmake VERBATIM)
  target_sources(museums_platform PRIVATE src/platform/i18n_windows.cpp ${table})
else()
  include(CheckCXXSourceCompiles)
  check_cxx_source_compiles("#include <libintl.h>\nint main() { return dgettext(\"d\", \"t\") == nullptr; }"
                            MUSEUMS_HAVE_GETTEXT)
  if(MUSEUMS_HAVE_GETTEXT)
    target_sources(museums_platform PRIVATE src/platform/i18n_gettext.cpp)
    # The catalogues as installed, from the program as installed: found
    # again after the tree is moved, or run where DESTDIR put it.
    file(RELATIVE_PATH from_program ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
    set_property(SOURCE src/platform/i18n_gettext.cpp APPEND PROPERTY COMPILE_DEFINITIONS
                 MUSEUMS_LOCALEDIR="${CMAKE_INSTALL_FULL_LOCALEDIR}" MUSEUMS_LOCALEDIR_FROM_PROGRAM="${from_program}")
  else()
    message(WARNING "the C library has no gettext: the program speaks English only")
    target_sources(museums_platform PRIVATE src/platform/i18n_english.cpp)
  endif()
endif()
