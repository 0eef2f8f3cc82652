# Renders every registered screen once: each must open and save a PNG without failing, and
# whatever scrolls on it must scroll as on the phone (no desktop scroll bar, drag scrolling).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${SCREENS} --all ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "screens --all failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB pngs ${OUT}/*.png)
list(LENGTH pngs n)
if(n EQUAL 0)
    message(FATAL_ERROR "screens --all rendered nothing:\n${out}\n${err}")
endif()
message(STATUS "rendered ${n} screens")
