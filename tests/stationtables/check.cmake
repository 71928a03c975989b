# Builds the project of one station-table rule after each change an agency makes to its
# folder of counts, and checks that the output then holds exactly the tables in the folder.
#
#     cmake -DSTRADEX_CMAKE_DIR=... -DGENERATOR=Ninja -DWORK=... -P check.cmake
set(tables ${WORK}/counts)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${tables})

function(build_and_expect step expected)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${step}: the build failed:\n${out}")
    endif()
    file(READ ${build}/tables.txt listing)
    if(NOT listing STREQUAL expected)
        message(FATAL_ERROR "${step}: the output holds\n${listing}\nnot\n${expected}")
    endif()
endfunction()

file(WRITE "${tables}/aadt 2008.csv" "a")
file(WRITE "${tables}/aadt 2009.csv" "b")
execute_process(COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -S ${CMAKE_CURRENT_LIST_DIR} -B ${build}
                        -DSTRADEX_CMAKE_DIR=${STRADEX_CMAKE_DIR} -DTABLES=${tables}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring failed:\n${out}")
endif()
build_and_expect("first build" "aadt 2008.csv=a\naadt 2009.csv=b\n")

# Each change waits a moment, so that no file's time equals the output's.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(WRITE "${tables}/aadt 2009.csv" "B")
build_and_expect("a table changed" "aadt 2008.csv=a\naadt 2009.csv=B\n")

execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(REMOVE "${tables}/aadt 2008.csv")
build_and_expect("a table removed" "aadt 2009.csv=B\n")

execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(RENAME "${tables}/aadt 2009.csv" "${tables}/aadt 2010.CSV")
build_and_expect("a table renamed" "aadt 2010.CSV=B\n")

execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(WRITE "${tables}/aadt 2011.Csv" "c")
build_and_expect("a table added" "aadt 2010.CSV=B\naadt 2011.Csv=c\n")

execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(WRITE "${tables}/aadt 2011.Csv" "C")
build_and_expect("a table with its extension in mixed case changed"
                 "aadt 2010.CSV=B\naadt 2011.Csv=C\n")
file(REMOVE_RECURSE ${WORK})
