# The rule that builds a station database from a folder of CSV count tables.
#
#     stradex_station_tables_command(OUTPUT FOLDER COMMAND command... [DEPENDS target...])
#
# OUTPUT is built again when a table in FOLDER changes, and also when one is added, removed
# or renamed: the folder itself is a dependency, since the tables left behind then keep
# their times and a rule on them alone would keep a table that is gone. The extension is
# matched in any case, as the builder reads "aadt 2009.CSV" too.
function(stradex_station_tables_command output folder)
    cmake_parse_arguments(T "" "COMMENT" "COMMAND;DEPENDS" ${ARGN})
    file(GLOB tables CONFIGURE_DEPENDS "${folder}/*.[cC][sS][vV]")
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${T_COMMAND}
        DEPENDS ${folder} ${tables} ${T_DEPENDS}
        COMMENT "${T_COMMENT}"
        VERBATIM)
endfunction()
