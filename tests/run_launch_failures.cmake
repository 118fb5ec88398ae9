# Launches that cannot work fail at once: one line on stderr, exit 1, and nothing of the player's
# written (so the next good launch still runs its calibration).
file(MAKE_DIRECTORY ${OUT})
set(xdg ${OUT}/xdg-failures)

function(expect_failure name expected_line)
  file(REMOVE_RECURSE ${xdg})
  file(MAKE_DIRECTORY ${xdg})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${xdg} ${ARGN}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${name}: exit ${rc}, not 1:\n${err}")
  endif()
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks count)
  if(NOT count EQUAL 1 OR NOT err MATCHES "^brisolen: ${expected_line}")
    message(FATAL_ERROR "${name}: wanted one line matching '${expected_line}', got:\n${err}")
  endif()
  file(GLOB_RECURSE written ${xdg}/*)
  if(written)
    message(FATAL_ERROR "${name}: wrote ${written}")
  endif()
endfunction()

expect_failure("no display" "no display found"
  --unset=SDL_VIDEODRIVER --unset=DISPLAY --unset=WAYLAND_DISPLAY ${BIN} --frames 3)
expect_failure("no assets" "no game assets in ${OUT}/nowhere"
  BRISOLEN_ASSETS=${OUT}/nowhere ${BIN} --frames 3)
expect_failure("unwritable screenshot" "cannot write screenshot ${OUT}/nowhere/shot.png"
  ${BIN} --frames 3 --screenshot ${OUT}/nowhere/shot.png)
expect_failure("missing input script" "no input script at ${OUT}/nowhere/input.txt"
  ${BIN} --frames 3 --input ${OUT}/nowhere/input.txt)
