#!/usr/bin/env bash
# Recognition of one rendered Russian rule page: `velmora-cli ocr` beside the
# `tesseract` command on the same image with the same settings (rus+eng, LSTM only,
# default page segmentation), best of N runs each, whole-process wall time and peak
# memory.  bench/ocr_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/test}
RUNS=${2:-5}
export QT_QPA_PLATFORM=offscreen
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
"$BUILD/bench/velmora_bench_ocr" --page "$OUT/page.png" 2>/dev/null
best() {  # best wall time and its peak memory of RUNS runs of the command
  local best_t=999999 best_m=0
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%e %M" -o "$OUT/t" "$@" >"$OUT/stdout" 2>/dev/null
    read -r t m <"$OUT/t"
    if awk "BEGIN{exit !($t < $best_t)}"; then best_t=$t; best_m=$m; fi
  done
  echo "$best_t $best_m"
}
read -r tt tm < <(best tesseract "$OUT/page.png" stdout -l rus+eng --oem 1)
read -r vt vm < <(best "$BUILD/cli/velmora-cli" ocr "$OUT/page.png")
echo "tesseract command: ${tt} s, peak ${tm} KB"
echo "velmora-cli ocr:   ${vt} s, peak ${vm} KB"
awk "BEGIN{printf \"ratio: %.2f (budget 1.20)\n\", $vt / $tt}"
