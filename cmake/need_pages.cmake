# cmake -DPAGES=page;page -P need_pages.cmake: fails, naming the first
# page that po4a did not write, as it writes none whose translation is
# not whole.
foreach(page IN LISTS PAGES)
  if(NOT EXISTS "${page}")
    message(FATAL_ERROR "${page}: not made, as its translation is not whole: run make pot and translate "
                        "every untranslated or fuzzy entry of po/man/*.po")
  endif()
endforeach()
