# What `cmake --install` puts where, and the files the build makes for it from dist/:
# the man pages and the changelog compressed, and the icon cut from the program's title screen.

include(GNUInstallDirs)

# Installed folders are 755 whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TREVOLA_MAINTAINER "TREVOLA developers <trevola@example.org>" CACHE STRING
  "The maintainer named in the package and its changelog")
set(TREVOLA_ICON_SIZES 16 22 24 32 48 64 128 256)

find_program(TREVOLA_GZIP gzip REQUIRED)
# Without ImageMagick the icons are the copies in dist/icons/, made by the rule below.
find_program(TREVOLA_MAGICK NAMES magick convert)
set(dist_in ${CMAKE_SOURCE_DIR}/dist)
set(dist_out ${CMAKE_BINARY_DIR}/dist)

# gzip -9n: the strongest compression and no name or time stamp in the file, as Debian wants.
function(trevola_compressed out plain)
  add_custom_command(OUTPUT ${out}
    COMMAND ${TREVOLA_GZIP} -9nkf ${plain}
    DEPENDS ${plain} VERBATIM)
endfunction()

# The changelog's date is that of the last commit, so that a build of one commit gives one
# package; outside a git checkout, the time of configuring.
execute_process(COMMAND git log -1 --format=%cD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  OUTPUT_VARIABLE TREVOLA_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT TREVOLA_CHANGELOG_DATE)
  string(TIMESTAMP TREVOLA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
# The man pages carry the same commit's date.
execute_process(COMMAND git log -1 --format=%cs WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  OUTPUT_VARIABLE TREVOLA_MANUAL_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT TREVOLA_MANUAL_DATE)
  string(TIMESTAMP TREVOLA_MANUAL_DATE "%Y-%m-%d" UTC)
endif()
configure_file(${dist_in}/changelog.in ${dist_out}/changelog @ONLY)
# The software centre's entry names this build's version as its release, of the same date.
execute_process(COMMAND git log -1 --format=%cs WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  OUTPUT_VARIABLE TREVOLA_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT TREVOLA_RELEASE_DATE)
  string(TIMESTAMP TREVOLA_RELEASE_DATE "%Y-%m-%d" UTC)
endif()
configure_file(${dist_in}/trevola.metainfo.xml.in ${dist_out}/org.example.trevola.metainfo.xml @ONLY)
trevola_compressed(${dist_out}/changelog.gz ${dist_out}/changelog)
set(dist_files ${dist_out}/changelog.gz)

# trevola.1 names the README where it is installed. The build's own page names it under the
# configured prefix; installing writes the page again for the prefix installed to (cpack's is
# /usr, whatever the build's), from a copy that keeps @TREVOLA_README@ to fill in then.
set(TREVOLA_README ${CMAKE_INSTALL_FULL_DOCDIR}/README.md)
set(TREVOLA_PAGES trevola trevola-play trevola-convert)
foreach(page IN LISTS TREVOLA_PAGES)
  configure_file(${dist_in}/man/${page}.1.in ${dist_out}/man/${page}.1 @ONLY)
  trevola_compressed(${dist_out}/man/${page}.1.gz ${dist_out}/man/${page}.1)
  list(APPEND dist_files ${dist_out}/man/${page}.1.gz)
endforeach()
set(TREVOLA_README @TREVOLA_README@)
configure_file(${dist_in}/man/trevola.1.in ${dist_out}/man/at-install/trevola.1.in @ONLY)

# The icon is the title's first letter: trevola-play writes the title screen, and the letter's
# 48 x 40 pixels with a black border are scaled to a square, as the screen shows them at 4:3,
# with the black made transparent. dist/icons/ keeps a copy of what this makes, for a build
# without ImageMagick; the test dist.icons checks that the two agree.
set(icon_outputs)
set(icon_commands)
foreach(size IN LISTS TREVOLA_ICON_SIZES)
  set(icon ${dist_out}/icons/${size}x${size}/trevola.png)
  list(APPEND icon_outputs ${icon})
  if(NOT TREVOLA_MAGICK)
    configure_file(${dist_in}/icons/${size}x${size}/trevola.png ${icon} COPYONLY)
  endif()
  list(APPEND icon_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_out}/icons/${size}x${size}
    COMMAND ${TREVOLA_MAGICK} ${dist_out}/title.png -crop 48x40+17+0 +repage
      -bordercolor black -border 2 -transparent black -filter box -resize ${size}x${size}!
      -strip ${icon})
endforeach()
if(TREVOLA_MAGICK)
  add_custom_command(OUTPUT ${icon_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_out}/title
    COMMAND trevola-play --dir ${dist_out}/title --screen ${dist_out}/title.png --force
            ${dist_in}/icon.play
    ${icon_commands}
    DEPENDS trevola-play ${dist_in}/icon.play VERBATIM)
else()
  message(STATUS "ImageMagick not found: the icons are the copies in dist/icons/")
endif()
add_custom_target(trevola_dist_files ALL DEPENDS ${dist_files} ${icon_outputs})

install(TARGETS trevola trevola-play trevola-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(page IN LISTS TREVOLA_PAGES)
  if(NOT page STREQUAL trevola)
    install(FILES ${dist_out}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
install(CODE "
  set(TREVOLA_README \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/README.md\")
  set(page ${dist_out}/man/at-install/trevola.1)
  configure_file(\${page}.in \${page} @ONLY)
  execute_process(COMMAND ${TREVOLA_GZIP} -9nkf \${page} COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL \${page}.gz DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")
# The menu entry, and a hidden one that opens a session journal in the history window.
install(FILES ${dist_in}/trevola.desktop ${dist_in}/trevola-history.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist_out}/org.example.trevola.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist_in}/trevola-mime.xml RENAME trevola.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(size IN LISTS TREVOLA_ICON_SIZES)
  install(FILES ${dist_out}/icons/${size}x${size}/trevola.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# bash-completion loads a command's completion from the file of its name; one script serves all
# three. fish loads one file a command and its helper function from its own folder; zsh takes
# one file for the three.
set(completions ${dist_in}/completions)
foreach(command trevola trevola-play trevola-convert)
  install(FILES ${completions}/trevola.bash RENAME ${command}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES ${completions}/${command}.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endforeach()
install(FILES ${completions}/__trevola_files.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_functions.d)
install(FILES ${completions}/_trevola DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
# The user's README, short; the source README with the build notes stays with the source.
install(FILES ${dist_in}/README.user.md RENAME README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${dist_in}/copyright ${dist_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
