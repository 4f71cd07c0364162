# Installing a program: fancfg_install_program(<target>) next to its add_executable installs it
# in bin/ with a manual page made from its own --help and --version by help2man, so the page
# cannot fall behind the options. The page's name line and the sections --help does not carry
# come from packaging/man/<target>.h2m. The exit statuses come from whichever of the two lists
# them: fancfg-cli's --help does (a line "*Exit status*" starts that section, from its table in
# cli/usage.h), fancfg's and fancfg-sim's .h2m do. Every program installed this way is also
# checked by the packaging tests (packaging/CMakeLists.txt), which want an EXIT STATUS section in
# every page.

include(GNUInstallDirs)

# The desktop entry's and the AppStream component's id; the application gives it to the desktop
# so that its windows are matched with the entry.
set(FANCFG_APP_ID "com.morvane.fancfg")

set(FANCFG_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
if(NOT WIN32)
  find_program(FANCFG_HELP2MAN help2man REQUIRED)
  find_program(FANCFG_GZIP gzip REQUIRED)
endif()

function(fancfg_install_program target)
  if(WIN32)  # the Windows build's programs are copied as they are; no manual pages there
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    return()
  endif()
  set(include ${FANCFG_PACKAGING_DIR}/man/${target}.h2m)
  if(NOT EXISTS ${include})
    message(FATAL_ERROR "fancfg_install_program(${target}): write ${include} with the "
      "program's [NAME] line, and its [EXIT STATUS] section unless its --help lists them")
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
      ${FANCFG_HELP2MAN} --no-info --include=${include} --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${FANCFG_GZIP} -9 --no-name --force ${page}
    DEPENDS ${target} ${include}
    COMMENT "Writing the manual page ${target}(1) from ${target} --help"
    VERBATIM)
  add_custom_target(${target}_manpage ALL DEPENDS ${page}.gz)

  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set_property(GLOBAL APPEND PROPERTY FANCFG_INSTALLED_PROGRAMS ${target})
endfunction()
