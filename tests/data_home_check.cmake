# With MAKE: empties FOLDER for a run of the suite. Without: fails, naming them, when FOLDER
# holds any file or folder.
if(MAKE)
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
  return()
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true "${FOLDER}/*")
if(left)
  list(JOIN left "\n  " shown)
  message(FATAL_ERROR "the tests wrote into XDG_DATA_HOME (${FOLDER}):\n  ${shown}")
endif()
