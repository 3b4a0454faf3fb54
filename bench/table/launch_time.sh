#!/usr/bin/env bash
# Launch-to-painted time of the table window against a minimal Qt 6 Widgets window, measured
# alternately in one Xvfb session. Goal: the table within 1.5 times the minimal window.
#   bench/table/launch_time.sh [build-folder] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-20}
for p in launch_probe_table launch_probe_minimal; do
  [ -x "$build/bench/$p" ] || { echo "missing $build/bench/$p (build the bench targets)" >&2; exit 1; }
done
mkdir -p "$build/help"

xvfb-run -a -s "-screen 0 1280x1024x24" env -u QT_QPA_PLATFORM bash -s "$build" "$rounds" <<'INNER'
set -euo pipefail
build=$1 rounds=$2
run() { "$build/bench/$1" "$(date +%s%N)" "$build" 2>/dev/null; }
run launch_probe_minimal >/dev/null; run launch_probe_table >/dev/null   # warm the caches
table=() minimal=()
for ((i = 0; i < rounds; i++)); do
  minimal+=("$(run launch_probe_minimal)")
  table+=("$(run launch_probe_table)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
m=$(median "${minimal[@]}") t=$(median "${table[@]}")
echo "rounds: $rounds"
echo "minimal Qt window, launch to painted: median ${m} ms  (all: ${minimal[*]})"
echo "table window Form1, launch to painted: median ${t} ms  (all: ${table[*]})"
awk -v t="$t" -v m="$m" 'BEGIN {r = t / m; printf "ratio: %.2f (goal <= 1.50) %s\n", r, (r <= 1.5 ? "OK" : "OVER")}'
INNER
