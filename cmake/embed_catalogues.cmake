# Writes the C++ table of the message catalogues built into the program
# (src/platform/embedded_catalogues.h), as a script:
#   cmake -DOUTPUT=file.cpp "-DLANGUAGES=ru;..." "-DCATALOGUES=ru.mo;..." -P embed_catalogues.cmake
# each catalogue the .mo that msgfmt compiled for the language beside it.
set(table "")
set(arrays "")
foreach(language catalogue IN ZIP_LISTS LANGUAGES CATALOGUES)
  file(READ ${catalogue} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line, so that the file stays readable.
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char k_${language}[] = {\n    ${bytes}\n};\n")
  string(APPEND table "    {\"${language}\", k_${language}},\n")
endforeach()
if(table STREQUAL "")
  set(body "std::span<const EmbeddedCatalogue> embedded_catalogues() { return {}; }\n")
else()
  set(body "namespace {\n${arrays}\nconst EmbeddedCatalogue kCatalogues[] = {\n${table}};\n}  // namespace\n\n"
           "std::span<const EmbeddedCatalogue> embedded_catalogues() { return kCatalogues; }\n")
endif()
file(WRITE ${OUTPUT}.new
     "// Written by cmake/embed_catalogues.cmake from po/: not to be edited.\n"
     "#include \"platform/embedded_catalogues.h\"\n\nnamespace platform {\n\n${body}\n}  // namespace platform\n")
# Left as it was when nothing changed, so that nothing is built again.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
