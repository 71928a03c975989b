#!/usr/bin/env bash
# Building a station database from CSV count tables with stradex-build-db (every check
# on), beside the sqlite3 shell's .import of the same files into tables of the same form
# with the same indexes, alternating, in one run. Prints each time and the medians.
#
#   bench/build-db-vs-import.sh [BUILD_DIR] [ROWS] [YEARS] [REPEAT]
#
# Defaults: build, 1000000 rows, 10 year tables, 3 repetitions. The CSV folder is made
# once by make-station-db --csv and kept in BUILD_DIR/bench/count-tables-ROWS-YEARS.
set -euo pipefail
build=${1:-build}
rows=${2:-1000000}
years=${3:-10}
repeat=${4:-3}
command -v sqlite3 > /dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)" >&2; exit 1; }

folder="$build/bench/count-tables-$rows-$years"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ ! -d "$folder" ]; then
    "$build/tools/make-station-db/make-station-db" --csv "$folder.part" --rows "$rows" --years "$years"
    mv "$folder.part" "$folder"
fi

# The same tables and indexes as the builder writes (pages of 4 KB, as for large inputs).
script="$work/import.sql"
echo "PRAGMA page_size=4096;" > "$script"
for f in "$folder"/*.csv; do
    t=$(basename "$f" .csv)
    cat >> "$script" << SQL
CREATE TABLE "$t" (SI_STATION_NUM TEXT PRIMARY KEY, SI_SRI TEXT, SI_MP NUMERIC, SI_STREET_NAME TEXT, SI_LOCATION TEXT, SI_LAT NUMERIC, SI_LON NUMERIC, AADT INTEGER, REPORT TEXT, municipality_descr TEXT, county_descr TEXT, IMAGENAMES TEXT);
.import --csv --skip 1 '$f' '$t'
CREATE INDEX "$t county" ON "$t" (county_descr) WHERE county_descr IS NOT NULL;
SQL
done

seconds() { /usr/bin/time -f %e "$@" 2>&1 > /dev/null | tail -1; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

builder=()
shell=()
for i in $(seq "$repeat"); do
    rm -f "$work/import.sqlite"
    shell+=("$(seconds sqlite3 "$work/import.sqlite" < "$script")")
    rm -f "$work/built.sqlite"
    builder+=("$(seconds "$build/tools/stradex-build-db/stradex-build-db" "$folder" "$work/built.sqlite")")
    echo "run $i: sqlite3 .import ${shell[-1]} s, stradex-build-db ${builder[-1]} s"
done
s=$(printf '%s\n' "${shell[@]}" | median)
b=$(printf '%s\n' "${builder[@]}" | median)
echo "medians: sqlite3 .import $s s, stradex-build-db $b s, ratio $(awk "BEGIN { printf \"%.2f\", $b / $s }")"
echo "stradex-build-db peak memory: $(/usr/bin/time -f %M "$build/tools/stradex-build-db/stradex-build-db" "$folder" "$work/built.sqlite" 2>&1 > /dev/null | tail -1) KB"
