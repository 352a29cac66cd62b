#!/usr/bin/env bash
# MD5 verification speed against md5sum on a large stand-in package, and the start-up time.
# Ours must reach at least 90% of md5sum's throughput. PB_BENCH_PAD_MB sets the padding (500).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${PB_BUILD_DIR:-build}
tool=$build/bench/md5/md5-bench-tool
generator=$build/testkit/gamefolder/standin-gamefolder
pad=${PB_BENCH_PAD_MB:-500}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$generator" --out "$work/gen" --pad-mb "$pad" >/dev/null
shopt -s nullglob
files=("$work"/gen/RBR/Eyoda7698/*.7z)
bytes=$(cat "${files[@]}" | wc -c) # also brings the files into the page cache

best_sum=""
best_ours=""
for round in 1 2 3; do
    start=$(date +%s%N)
    md5sum "${files[@]}" >/dev/null
    end=$(date +%s%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", (b - a) / 1e9 }')
    best_sum=$(awk -v t="$t" -v b="$best_sum" 'BEGIN { print (b == "" || t < b) ? t : b }')
    read -r _ t < <("$tool" md5 "${files[@]}")
    best_ours=$(awk -v t="$t" -v b="$best_ours" 'BEGIN { print (b == "" || t < b) ? t : b }')
done

awk -v bytes="$bytes" -v sum="$best_sum" -v ours="$best_ours" 'BEGIN {
    mb = bytes / 1048576
    s = mb / sum; o = mb / ours; ratio = o / s
    printf "MD5 over %.0f MiB: md5sum %.0f MiB/s, ours %.0f MiB/s, ratio %.2f (goal >= 0.90)\n", mb, s, o, ratio
    printf "result: MD5 throughput, ours / md5sum | %.2f | >= 0.90 | %s\n", ratio, (ratio >= 0.90) ? "PASS" : "FAIL"
    exit (ratio >= 0.90) ? 0 : 1
}' || { echo "MD5 verification is slower than 90% of md5sum"; status=1; }

read -r ms version < <("$tool" startup "$work/gen/RBR")
echo "InitApplication on the stand-in folder: ${ms} ms (configuration ${version}; includes the 1 s settle wait after the digest list)"
exit "${status:-0}"
