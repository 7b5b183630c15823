# The headless core (frothlet_world) must not name a symbol of sfml-window,
# sfml-audio or OpenGL, nor of the graphics classes that need an OpenGL
# context: anything that links only the core then runs with no display and no
# sound device. Run as: cmake -DNM=nm -DARCHIVE=libfrothlet_world.a -P CheckHeadless.cmake
# The site server's library is held to the same rule (-DKNOWN names a symbol
# it is known to use), and its sources (-DSOURCES) include nothing from the
# floors that draw or play: app/, gfx/, audio/, screens/, frontend/.
if(NOT KNOWN)
  set(KNOWN "b2World::Step")
endif()
if(SOURCES)
  file(GLOB_RECURSE sources ${SOURCES}/*.h ${SOURCES}/*.cpp)
  set(upward "")
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include [\"<](app|gfx|audio|screens|frontend)/")
    foreach(line IN LISTS includes)
      string(APPEND upward "  ${source}: ${line}\n")
    endforeach()
  endforeach()
  if(upward)
    message(FATAL_ERROR "the site includes the window or sound floors:\n${upward}")
  endif()
endif()
execute_process(COMMAND ${NM} -C --undefined-only ${ARCHIVE}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${ARCHIVE}")
endif()
if(NOT symbols MATCHES "${KNOWN}")
  message(FATAL_ERROR "nm listed no symbol the core is known to use; is ${ARCHIVE} the core?")
endif()

set(window "sf::(Window|WindowBase|Keyboard|Mouse|Joystick|Touch|Sensor|VideoMode|Context|GlResource|Clipboard|Cursor)\\b")
set(audio "sf::(Sound|SoundBuffer|SoundSource|SoundStream|Music|Listener|InputSoundFile|OutputSoundFile|SoundRecorder|SoundBufferRecorder)\\b")
set(drawing "sf::(RenderTexture|RenderWindow|RenderTarget|Texture|Shader|VertexBuffer|Font|Text|Sprite)\\b")
set(opengl "^ +U (gl[A-Z_]|glX|egl[A-Z]|wgl)")

string(REPLACE "\n" ";" lines "${symbols}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "${window}" OR line MATCHES "${audio}" OR line MATCHES "${drawing}" OR line MATCHES "${opengl}")
    string(APPEND found "  ${line}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "the headless core names window, audio, OpenGL or drawing symbols:\n${found}")
endif()
message(STATUS "headless core: no window, audio, OpenGL or drawing symbol in ${ARCHIVE}")
