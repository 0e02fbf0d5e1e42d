# The tests of the translations, included where the tests are defined:
# the catalogue reader against the catalogue built here, the program in
# Russian (a ru_RU.UTF-8 locale of the tests' own, made with localedef
# where the system's locale sources are, since few machines have it
# generated), and po/ held to the sources' marked texts.
target_compile_definitions(museums_platform_tests PRIVATE
                           MUSEUMS_TEST_CATALOGUE="${PROJECT_BINARY_DIR}/locale/ru/LC_MESSAGES/museums.mo")
add_dependencies(museums_platform_tests translations)
if(TARGET end_to_end_tests)
  target_compile_definitions(end_to_end_tests PRIVATE MUSEUMS_TEST_LOCALEDIR="${PROJECT_BINARY_DIR}/locale")
  find_program(LOCALEDEF localedef)
  if(LOCALEDEF AND EXISTS /usr/share/i18n/locales/ru_RU AND EXISTS /usr/share/i18n/charmaps/UTF-8.gz)
    set(locale ${PROJECT_BINARY_DIR}/test-locales/ru_RU.UTF-8)
    add_custom_command(OUTPUT ${locale}/LC_MESSAGES/SYS_LC_MESSAGES
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/test-locales
                       COMMAND ${LOCALEDEF} -i ru_RU -f UTF-8 ${locale}
                       VERBATIM)
    add_custom_target(test_locales DEPENDS ${locale}/LC_MESSAGES/SYS_LC_MESSAGES)
    add_dependencies(end_to_end_tests test_locales)
    target_compile_definitions(end_to_end_tests PRIVATE MUSEUMS_TEST_LOCPATH="${PROJECT_BINARY_DIR}/test-locales")
  else()
    message(WARNING "localedef or the locale sources (Debian: locales) are missing: "
                    "the tests of the Russian locale by its name are skipped")
  endif()
endif()
if(TARGET end_to_end_tests AND TARGET translated_manuals)
  target_compile_definitions(end_to_end_tests PRIVATE MUSEUMS_TRANSLATED_MANUALS="${PROJECT_BINARY_DIR}/man")
  add_dependencies(end_to_end_tests translated_manuals)
endif()
add_test(NAME Translations.TemplateAndCataloguesHoldEveryMarkedText
         COMMAND bash ${PROJECT_SOURCE_DIR}/tools/pot.sh check)
set_tests_properties(Translations.TemplateAndCataloguesHoldEveryMarkedText PROPERTIES SKIP_RETURN_CODE 77)
