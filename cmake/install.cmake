# The install lays the program out as the build does: the window program with its
# program-folder files (samples, cursor, skin) in one folder, lib/duplora, and a launcher in
# bin/ that links to it. The program finds its folder through /proc/self/exe, which resolves
# the link, so it reads its files from lib/duplora wherever it is started from.
include(GNUInstallDirs)

set(DUPLORA_PROGRAM_FOLDER lib/duplora)
install(TARGETS duplora RUNTIME DESTINATION ${DUPLORA_PROGRAM_FOLDER})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${DUPLORA_PROGRAM_FOLDER})
install(CODE [[
  set(launcher "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/duplora")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(REMOVE "${launcher}")
  file(CREATE_LINK "../lib/duplora/duplora" "${launcher}" SYMBOLIC)
  message(STATUS "Installing: ${launcher} -> ../lib/duplora/duplora")
]])

# Command-line programs need no program folder: they go straight into bin/.
if(TARGET duplora-cli)
  install(TARGETS duplora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Desktop integration: the entry, the software-centre metainfo and the icon, all named after
# the desktop file name the program announces (Text::kDesktopFileName).
set(DUPLORA_DESKTOP_FILE_NAME com.example.Duplora)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${DUPLORA_DESKTOP_FILE_NAME}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${DUPLORA_DESKTOP_FILE_NAME}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${DUPLORA_DESKTOP_FILE_NAME}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages, with the version filled in and compressed as Debian ships them.
find_program(DUPLORA_GZIP gzip REQUIRED)
set(DUPLORA_MAN_PAGES)
foreach(page duplora duplora-cli)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.1.gz
    COMMAND ${DUPLORA_GZIP} -9 -n -k -f ${page}.1
    DEPENDS ${PROJECT_BINARY_DIR}/man/${page}.1
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/man
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND DUPLORA_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${DUPLORA_MAN_PAGES})
install(FILES ${DUPLORA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Shell completions go where each shell looks for them. bash and fish say where through
# pkg-config; the answer is taken below its own prefix, so that the files stay under
# CMAKE_INSTALL_PREFIX. zsh has no such answer: Debian's zsh reads vendor-completions.
find_package(PkgConfig QUIET)
function(duplora_completions_dir variable module fallback)
  set(folder ${fallback})
  if(PKG_CONFIG_FOUND)
    pkg_get_variable(answer ${module} completionsdir)
    pkg_get_variable(prefix ${module} prefix)
    string(LENGTH "${prefix}/" length)
    if(answer AND prefix)
      string(SUBSTRING "${answer}" 0 ${length} head)
      if(head STREQUAL "${prefix}/")
        string(SUBSTRING "${answer}" ${length} -1 folder)
      endif()
    endif()
  endif()
  set(${variable} ${folder} CACHE PATH "Where the ${module} completions go, below the prefix")
endfunction()
duplora_completions_dir(DUPLORA_BASH_COMPLETIONS_DIR bash-completion
  ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
duplora_completions_dir(DUPLORA_FISH_COMPLETIONS_DIR fish
  ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
set(DUPLORA_ZSH_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
  CACHE PATH "Where the zsh completions go, below the prefix")
set(completions ${PROJECT_SOURCE_DIR}/completions)
install(FILES ${completions}/bash/duplora ${completions}/bash/duplora-cli
        DESTINATION ${DUPLORA_BASH_COMPLETIONS_DIR})
install(FILES ${completions}/zsh/_duplora ${completions}/zsh/_duplora-cli
        DESTINATION ${DUPLORA_ZSH_COMPLETIONS_DIR})
install(FILES ${completions}/fish/duplora.fish ${completions}/fish/duplora-cli.fish
        DESTINATION ${DUPLORA_FISH_COMPLETIONS_DIR})

# The licence, in Debian's machine-readable copyright format, made from LICENSE itself, and
# the release history in Debian's changelog format (a package must carry both).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" notice "${license}")
set(DUPLORA_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${license}" "Permission" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(DUPLORA_LICENSE_TEXT " ${license}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in
               ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog
               ${PROJECT_BINARY_DIR}/debian/changelog COPYONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${DUPLORA_GZIP} -9 -n -k -f changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/debian
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
