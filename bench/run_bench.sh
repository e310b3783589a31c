#!/usr/bin/env bash
# Times tarveno against midicsv on the generated file, alternating the two,
# and prints the median wall times, their ratio and each one's peak memory.
#
# usage: bench/run_bench.sh [--scale S] [--runs N]
#   --scale S   notes per track = 62,500 x S (default 1; 10 for the large file)
#   --runs N    runs of each program (default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
scale=1
runs=5
while (($#)); do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

if ! command -v midicsv >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y midicsv >/dev/null
fi
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y time >/dev/null

cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DTARVENO_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j"$(nproc)" --target tarveno >/dev/null
tarveno=$root/build-bench/tarveno

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
/usr/bin/python3 "$here/make_bench_midi.py" bench.mid --scale "$scale"
printf 'file: %s bytes, scale %s, %s runs each\n' "$(stat -c %s bench.mid)" "$scale" "$runs"

# One timed run: prints "seconds kilobytes".
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o memory.txt "$@" >/dev/null
  end=$(date +%s%N)
  printf '%s %s\n' "$(awk -v n=$((end - start)) 'BEGIN { printf "%.3f", n / 1e9 }')" "$(cat memory.txt)"
}

: >tarveno.times
: >midicsv.times
for ((i = 0; i < runs; i++)); do
  measure "$tarveno" -obench.sco bench.mid >>tarveno.times
  measure midicsv bench.mid bench.csv >>midicsv.times
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
t_tarveno=$(cut -d' ' -f1 tarveno.times | median)
t_midicsv=$(cut -d' ' -f1 midicsv.times | median)
m_tarveno=$(cut -d' ' -f2 tarveno.times | sort -n | tail -1)
m_midicsv=$(cut -d' ' -f2 midicsv.times | sort -n | tail -1)
printf 'tarveno: median %ss, peak %s KiB, score %s bytes\n' "$t_tarveno" "$m_tarveno" "$(stat -c %s bench.sco)"
printf 'midicsv: median %ss, peak %s KiB, csv %s bytes\n' "$t_midicsv" "$m_midicsv" "$(stat -c %s bench.csv)"
awk -v a="$t_tarveno" -v b="$t_midicsv" 'BEGIN { if (b > 0) printf "ratio tarveno/midicsv: %.2f\n", a / b; else print "ratio tarveno/midicsv: n/a" }'
