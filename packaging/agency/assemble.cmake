# Joins files into one file that a server sends as it is: the parts in turn, each ending
# in a line break, the map library's source-map comment left out (the source map is not
# served). With AREA_DATABASE, the first line sets ZARN_AREA, the box around the stations
# of that database's table "all data", on which the map opens.
#
#   cmake -DOUTPUT=FILE -DPARTS="A|B|C" [-DAREA_DATABASE=DB -DSQLITE3=PROGRAM] -P assemble.cmake

set(text "")
if(AREA_DATABASE)
    execute_process(
        COMMAND ${SQLITE3} -readonly -separator , ${AREA_DATABASE}
            "SELECT min(SI_LAT), min(SI_LON), max(SI_LAT), max(SI_LON) FROM \"all data\" WHERE SI_LAT BETWEEN -90 AND 90 AND SI_LON BETWEEN -180 AND 180"
        OUTPUT_VARIABLE box
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "," ";" box "${box}")
    list(LENGTH box corners)
    if(corners EQUAL 4)
        list(GET box 0 south)
        list(GET box 1 west)
        list(GET box 2 north)
        list(GET box 3 east)
        if(NOT south STREQUAL "")
            string(APPEND text "var ZARN_AREA = [[${south}, ${west}], [${north}, ${east}]];\n")
        endif()
    endif()
endif()

string(REPLACE "|" ";" parts "${PARTS}")
foreach(part ${parts})
    file(READ ${part} content)
    string(REPLACE "//# sourceMappingURL=leaflet.js.map" "" content "${content}")
    if(NOT content MATCHES "\n$")
        string(APPEND content "\n")
    endif()
    string(APPEND text "${content}")
endforeach()
file(WRITE ${OUTPUT} "${text}")
