# Every folder of the game includes only from its own floor and the floors
# below it (the README's layer list). An include that points up a floor is a
# design fault; this check names every one.
# Run as: cmake -DSOURCE_DIR=<checkout> -P CheckFloors.cmake
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)

# The folders each folder may include from.
set(core state world net)
set(allowed_state state)
set(allowed_world state world)
set(allowed_net state world net)
set(allowed_audio ${core} audio)
set(allowed_gfx ${core} gfx)
set(allowed_game ${core} audio gfx game)
set(allowed_screens ${core} audio gfx game screens frontend)
set(allowed_frontend ${allowed_screens})
set(allowed_app ${core} audio gfx game screens frontend app)
# Outside the game: the site server and the fuzz targets (the site's among
# them) stand on the headless core only; the resource generator on nothing
# of the game.
set(allowed_site ${core} site)
set(allowed_fuzz ${core} site fuzz)
set(allowed_tools tools)
set(folders state world net audio gfx game screens frontend app site fuzz tools)

# The one platform interface: declared in app/ beside its per-system
# implementations, used by every floor that owns the window.
set(open_headers_game app/platform.h)
set(open_headers_screens app/platform.h)
set(open_headers_frontend app/platform.h)

# Known faults still to mend, each named with its file: the check fails when
# one is mended and the line stays, so the list only ever shrinks.
set(known_faults)

set(faults "")
set(seen_known "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      string(REGEX REPLACE "/.*$" "" target "${header}")
      if(NOT IS_DIRECTORY ${SOURCE_DIR}/${target})
        continue()  # not one of ours (a library's own folder)
      endif()
      if(target IN_LIST allowed_${folder} OR header IN_LIST open_headers_${folder})
        continue()
      endif()
      set(arrow "${source} -> ${header}")
      if(arrow IN_LIST known_faults)
        list(APPEND seen_known "${arrow}")
        continue()
      endif()
      string(APPEND faults "  ${arrow} (${folder}/ stands below ${target}/)\n")
    endforeach()
  endforeach()
endforeach()

foreach(arrow IN LISTS known_faults)
  if(NOT arrow IN_LIST seen_known)
    string(APPEND faults "  ${arrow} is mended: take it off the known faults\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "includes that point up a floor:\n${faults}")
endif()
message(STATUS "every include stays on its floor or below")
