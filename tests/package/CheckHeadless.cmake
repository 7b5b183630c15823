# The headless core (frothlet_world) must not name a symbol of sfml-window,
# sfml-audio or OpenGL, nor of the graphics classes that need an OpenGL
# context: anything that links only the core then runs with no display and no
# sound device. Run as: cmake -DNM=nm -DARCHIVE=libfrothlet_world.a -P CheckHeadless.cmake
execute_process(COMMAND ${NM} -C --undefined-only ${ARCHIVE}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${ARCHIVE}")
endif()
if(NOT symbols MATCHES "b2World::Step")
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
