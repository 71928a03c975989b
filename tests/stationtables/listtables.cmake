# The stand-in builder: "NAME=TEXT" for each CSV file in TABLES, sorted, into OUT.
file(GLOB tables RELATIVE ${TABLES} "${TABLES}/*.[cC][sS][vV]")
list(SORT tables)
set(listing "")
foreach(t IN LISTS tables)
    file(READ "${TABLES}/${t}" text)
    string(APPEND listing "${t}=${text}\n")
endforeach()
file(WRITE ${OUT} "${listing}")
