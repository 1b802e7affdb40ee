#!/usr/bin/env bash
# Recognition of one rendered Russian rule page: `velmora-cli ocr` beside the
# `tesseract` command on the same image with the same settings (rus+eng, LSTM only,
# default page segmentation), median of N runs each, whole-process wall time and peak
# memory.  bench/ocr_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/test}
RUNS=${2:-5}
export QT_QPA_PLATFORM=offscreen
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
"$BUILD/bench/velmora_bench_ocr" --page "$OUT/page.png" 2>/dev/null
median() {  # median wall time of RUNS runs of the command, and the peak memory of that run
  : >"$OUT/all"
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%e %M" -o "$OUT/t" "$@" >"$OUT/stdout" 2>/dev/null
    cat "$OUT/t" >>"$OUT/all"
  done
  sort -n "$OUT/all" | awk -v n="$RUNS" 'NR == int((n + 1) / 2) { print $1, $2 }'
}
read -r tt tm < <(median tesseract "$OUT/page.png" stdout -l rus+eng --oem 1)
read -r t1 m1 < <(median env OMP_THREAD_LIMIT=1 tesseract "$OUT/page.png" stdout -l rus+eng --oem 1)
read -r vt vm < <(median "$BUILD/cli/velmora-cli" ocr "$OUT/page.png")
echo "tesseract command:                    ${tt} s, peak ${tm} KB"
echo "tesseract command, OMP_THREAD_LIMIT=1: ${t1} s, peak ${m1} KB"
echo "velmora-cli ocr:                     ${vt} s, peak ${vm} KB"
awk "BEGIN{printf \"ratio to the command: %.2f, to the one-thread command: %.2f (budget 1.20)\n\", $vt / $tt, $vt / $t1}"
