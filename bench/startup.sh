#!/usr/bin/env bash
# Start-up budget: the program against the reference window, as whole processes,
# run alternately. Builds nothing: build the two targets first, e.g.
#   cmake --build build/rel --target velmora velmora-minimal-window
#
# Usage: bench/startup.sh [-n RUNS] [PROGRAM [REFERENCE]]
#   PROGRAM    default build/rel/host/velmora
#   REFERENCE  default build/rel/bench/minimal_window/velmora-minimal-window
#   -n RUNS    measured runs of each (default 20), after one warm-up run of each
#
# Each executable gets its own empty XDG_DATA_HOME/XDG_CONFIG_HOME folder, made once:
# the first run seeds it (the program's first start), the warm-up and the measured
# runs start on the seeded folder, as a normal start does. Every run has
# QT_QPA_PLATFORM=offscreen and VELMORA_QUIT_WHEN_READY=1, so it ends by itself once
# its first interactive frame was presented; a run that exits non-zero stops the
# script. Prints the median wall time of each, their ratio and the peak resident
# memory (largest of the measured runs, from /usr/bin/time).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=20
while getopts "n:h" opt; do
  case "$opt" in
    n) runs="$OPTARG" ;;
    h) sed -n '2,17p' "$0"; exit 0 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
program="${1:-$root/build/rel/host/velmora}"
reference="${2:-$root/build/rel/bench/minimal_window/velmora-minimal-window}"

[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "startup.sh: RUNS must be a positive number" >&2; exit 2; }
for exe in "$program" "$reference"; do
  [ -x "$exe" ] || { echo "startup.sh: not an executable: $exe (build it first)" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "startup.sh: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/velmora-startup.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program/data" "$work/program/config" "$work/reference/data" "$work/reference/config"

# run NAME EXE: one start; appends "seconds kilobytes" to $work/NAME.runs.
run() {
  local name="$1" exe="$2" t0 t1 rss
  t0=$EPOCHREALTIME
  if ! env QT_QPA_PLATFORM=offscreen VELMORA_QUIT_WHEN_READY=1 \
      XDG_DATA_HOME="$work/$name/data" XDG_CONFIG_HOME="$work/$name/config" \
      /usr/bin/time -f "%M" -o "$work/$name.rss" "$exe" >"$work/$name.log" 2>&1; then
    echo "startup.sh: $exe did not reach its first frame; its output:" >&2
    cat "$work/$name.log" >&2
    exit 1
  fi
  t1=$EPOCHREALTIME
  rss="$(tail -n 1 "$work/$name.rss")"
  echo "$t0 $t1 $rss" | awk '{ printf "%.6f %d\n", $2 - $1, $3 }' >>"$work/$name.runs"
}

# First start on the empty folders (seeding), then one warm-up of each.
for pass in seed warm; do
  run program "$program"
  run reference "$reference"
done
: >"$work/program.runs"
: >"$work/reference.runs"
for ((i = 0; i < runs; i++)); do
  run program "$program"
  run reference "$reference"
done

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); print (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }'; }
prog_ms="$(cut -d' ' -f1 "$work/program.runs" | median | awk '{ printf "%.0f", $1 * 1000 }')"
ref_ms="$(cut -d' ' -f1 "$work/reference.runs" | median | awk '{ printf "%.0f", $1 * 1000 }')"
prog_rss="$(cut -d' ' -f2 "$work/program.runs" | sort -n | tail -n 1)"
ref_rss="$(cut -d' ' -f2 "$work/reference.runs" | sort -n | tail -n 1)"

echo "runs of each: $runs (after seeding and one warm-up), QT_QPA_PLATFORM=offscreen"
printf "%-10s median %5d ms   peak RSS %4d MB   %s\n" program "$prog_ms" $((prog_rss / 1024)) "$program"
printf "%-10s median %5d ms   peak RSS %4d MB   %s\n" reference "$ref_ms" $((ref_rss / 1024)) "$reference"
awk -v p="$prog_ms" -v r="$ref_ms" 'BEGIN { printf "ratio      %.2f× (budget 1.5×; absolute budget 400 ms)\n", p / r }'
