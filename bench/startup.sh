#!/usr/bin/env bash
# Start-up of Stradex, and of Debian's sqlitebrowser on the same files, measured from
# outside the programs on a virtual display (bench/README.md, "Start-up").
#
#   bench/startup.sh [--runs N] [--small BUILD] [--large BUILD] [--only stradex|peer]
#                    [--baseline SMALL LARGE]
#
# BUILD folders: --small (default build/) holds the program with the shipped sample,
# --large (default build-1m/) the program configured with -DSTRADEX_SAMPLE_ROWS=1000000.
# --baseline adds the programs of two other builds (small and large, each a folder with
# src/app/stradex), measured in the same rounds, to compare with an earlier version.
# Each case runs N times (default 5) after one run that is not counted; every run gets a
# fresh home folder, so that the program starts as for a new user ("first start": the
# station database file is written), except the "later start" runs, which find the file
# of an earlier run in place. Prints every run, then the medians.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
small=build
large=build-1m
only=
baseline_small=
baseline_large=
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=$2; shift 2 ;;
    --small) small=$2; shift 2 ;;
    --large) large=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --baseline) baseline_small=$2; baseline_large=$3; shift 3 ;;
    *)
        echo "usage: $0 [--runs N] [--small BUILD] [--large BUILD] [--only stradex|peer]" \
             "[--baseline SMALL LARGE]" >&2
        exit 2 ;;
    esac
done

probe=$small/bench/startup-probe
programs=("$small/src/app/stradex" "$large/src/app/stradex")
[ -n "$baseline_small" ] && programs+=("$baseline_small/src/app/stradex" "$baseline_large/src/app/stradex")
for f in "$probe" "${programs[@]}"; do
    [ -x "$f" ] || { echo "startup: $f is missing; build it first (bench/README.md)" >&2; exit 1; }
done
if [ "$only" != stradex ] && ! command -v sqlitebrowser > /dev/null; then
    echo "startup: sqlitebrowser is missing (apt-get install sqlitebrowser), or use --only stradex" >&2
    exit 1
fi

# The station database files the two programs carry, for the peer to open.
small_db=$small/resources/zarndatabase.sqlite
large_db=$(ls "$large"/resources/generated-*/zarndatabase.sqlite | head -n 1)

work=$(mktemp -d)
xvfb=
site=
cleanup() {
    [ -n "$site" ] && kill "$site" 2> /dev/null && wait "$site" 2> /dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null && wait "$xvfb" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, the size scripts/run gives the program.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
export QTWEBENGINE_DISABLE_SANDBOX=1 # the embedded browser runs as root here

# The agency site stand-in, where the map page comes from, as scripts/run starts it.
"$small"/tools/site-server/site-server > /dev/null 2>&1 &
site=$!

# Rows 2 to 6 of the grid, left of the report column (the first row holds the current
# cell, whose colour follows the focus); for sqlitebrowser, rows 1 to 4 of its table.
stradex_region=340,105,600,65
peer_region=10,195,470,110

# run NAME REGION HOME PROGRAM ARGS...: one measured start, appended to the log.
run() {
    local name=$1 region=$2 home=$3
    shift 3
    local line
    line=$(HOME=$home XDG_RUNTIME_DIR=$home "$probe" --region "$region" -- "$@" 2> /dev/null) ||
        line="failed"
    echo "$name $line" | tee -a "$work/log"
}

fresh_home() {
    local home
    home=$(mktemp -d -p "$work")
    chmod 700 "$home"
    echo "$home"
}

# stradex NAME PROGRAM: a first start in a fresh home folder, then a later start there.
stradex() {
    local home
    home=$(fresh_home)
    run "$1-first" $stradex_region "$home" "$2"
    run "$1-later" $stradex_region "$home" "$2"
    rm -rf "$home"
}

for round in $(seq 0 "$runs"); do
    if [ "$only" != peer ]; then
        stradex stradex-small "$small/src/app/stradex"
        stradex stradex-large "$large/src/app/stradex"
        if [ -n "$baseline_small" ]; then
            stradex baseline-small "$baseline_small/src/app/stradex"
            stradex baseline-large "$baseline_large/src/app/stradex"
        fi
    fi
    if [ "$only" != stradex ]; then
        for size in small large; do
            db=${size}_db
            home=$(fresh_home)
            run "sqlitebrowser-$size" $peer_region "$home" sqlitebrowser -t "all data" "${!db}"
            rm -rf "$home"
        done
    fi
    # The first round warms the caches and is not counted.
    [ "$round" -eq 0 ] && : > "$work/log"
done

echo
echo "Medians of $runs runs (ms from the process's start; Stradex's also less its 3,000 ms pause):"
python3 - "$work/log" << 'EOF'
import re, statistics, sys
cases = {}
for line in open(sys.argv[1]):
    name, _, rest = line.partition(" ")
    fields = dict(re.findall(r"(\w+)=(\S+)", rest))
    if "final_ms" in fields:
        cases.setdefault(name, []).append(fields)
for name, rows in cases.items():
    def median(key):
        return statistics.median(float(r[key]) for r in rows)
    final = median("final_ms")
    pause = 0 if name.startswith("sqlitebrowser") else 3000
    mb = lambda key: median(key) / 1024
    print(f"{name:22} screen {final:6.0f} ms  less pause {final - pause:6.0f} ms  "
          f"first change {median('first_change_ms'):6.0f} ms  VmRSS {mb('rss_kb'):5.0f} MB "
          f"(anon {mb('anon_rss_kb'):4.0f}, file {mb('file_rss_kb'):4.0f})  "
          f"with helpers {mb('tree_rss_kb'):5.0f} MB  ({len(rows)} runs)")
EOF
