# Runs the game binary headless for a few frames and checks it wrote a screenshot. The record is
# seeded with a fixed benchmark, so the run shows the game rather than the first-launch calibration.
file(MAKE_DIRECTORY ${OUT})
set(ENV{XDG_DATA_HOME} ${OUT}/xdg-headless)
file(REMOVE_RECURSE $ENV{XDG_DATA_HOME})
file(WRITE $ENV{XDG_DATA_HOME}/brisolen/userGameDataVO.json
  "{\"dataVO\":{\"$class\":\"com.quorvale.database::UserGameDataVO\",\"numVisits\":1,\"benchmark\":600}}")
file(REMOVE ${OUT}/headless.png)
execute_process(COMMAND ${BIN} --frames 3 --screenshot ${OUT}/headless.png RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "brisolen exited with ${rc}")
endif()
if(NOT EXISTS ${OUT}/headless.png)
  message(FATAL_ERROR "no screenshot written")
endif()
