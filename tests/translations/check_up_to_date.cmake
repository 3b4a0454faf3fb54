# Runs lupdate over SOURCE_DIR into a copy of each of TS_FILES and fails when a copy changed.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(stale "")
foreach(TS_FILE ${TS_FILES})
  get_filename_component(name ${TS_FILE} NAME)
  file(COPY ${TS_FILE} DESTINATION ${WORK_DIR})
  execute_process(COMMAND ${LUPDATE} ${OPTIONS} ${SOURCE_DIR} -ts ${WORK_DIR}/${name}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name} (${rc})")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TS_FILE} ${WORK_DIR}/${name}
                  RESULT_VARIABLE differ)
  if(differ)
    execute_process(COMMAND diff -u ${TS_FILE} ${WORK_DIR}/${name})
    list(APPEND stale ${TS_FILE})
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "${stale} not in step with the sources: run "
                      "cmake --build build --target update_translations and translate the "
                      "new texts (type=\"unfinished\")")
endif()
