#!/usr/bin/env bash
# Times tarveno against midicsv on the generated file, alternating the two,
# and prints the median wall times, their ratio and each one's peak memory;
# then the copy floor, the time cat takes to copy tarveno's score to a file
# in the same directory, and tarveno's ratio to it.
# Two projects are timed: the default project that tarveno writes itself,
# and one that gives every track p_pch, p_maxamplitude and p_cps over the
# whole file, as users write them; and, when Debian's General MIDI SoundFont
# is installed, the default project with `soundfont` set, which must take at
# most 1.5 times the default's median. Then tarveno's peak memory on the file
# and on one ten times larger is checked: at most 8 MiB, and the same
# within 1 MiB (the script exits with status 1 when it is not). Last, the
# peak memory on files of 1 million and 10 million tempo changes: at most
# 8 MiB each, since a fixed number of tempo points is kept whatever the file
# holds.
#
# usage: bench/run_bench.sh [--scale S] [--runs N] [--reference PROGRAM]
#   --scale S      notes per track = 62,500 x S (default 1; 10 for the large file)
#   --runs N       runs of each program and project (default 5)
#   --reference P  another tarveno build: its scores must equal ours byte for
#                  byte, the date and the conversion time apart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
scale=1
runs=5
reference=
while (($#)); do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --reference) reference=$(realpath "$2"); shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
readonly MEMORY_LIMIT_KIB=8192
readonly MEMORY_SPREAD_KIB=1024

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

# The projects, one directory each: tarveno reads tarveno.pro of the current
# directory and writes its default files there.
mkdir default parameters
{
  printf 'sr\t44100\nkr\t4410\nksmps\t10\nnchnls\t2\n'
  printf 'lastbar\t1000000\t; the whole file\n'
  printf 'p_pch\np_maxamplitude\t32000\np_cps\ttarveno.cps\n'
  # An orchestra fragment keeps the succession, which the built-in sine
  # instrument would replace by its own.
  for track in $(seq 1 16); do printf 'miditrack\t%d\nsound\tvoice.orc\nendtrack\n' "$track"; done
} >parameters/tarveno.pro
printf ';ORC bench voice: p4 pitch, p5 amplitude, p6 frequency\naright\toscil\tp5, p6, 100\naleft\t= aright\n' \
  >parameters/voice.orc

# One timed run of a command, its standard output going to the file named
# first: prints "seconds kilobytes".
measure() {
  local out=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/memory.txt" "$@" >"$out"
  end=$(date +%s%N)
  printf '%s %s\n' "$(awk -v n=$((end - start)) 'BEGIN { printf "%.3f", n / 1e9 }')" "$(cat "$work/memory.txt")"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# The score without its two lines that change from run to run.
stable_score() { grep -v -e '^; [A-Z][a-z][a-z] [A-Z][a-z][a-z] [ 0-9][0-9] ' -e '^; conversion took ' "$1"; }

# Alternating runs of both programs in one project's directory; the first,
# untimed, writes the default files and brings the MIDI file into the cache.
# A second argument `new` names a project of a keyword the reference may not
# know, whose score is not compared with the reference's.
bench_project() {
  local project=$1 compare=${2:-compare}
  cd "$work/$project"
  "$tarveno" -obench.sco ../bench.mid >/dev/null
  midicsv ../bench.mid bench.csv
  cat bench.sco >copy.sco
  : >tarveno.times
  : >midicsv.times
  : >copy.times
  for ((i = 0; i < runs; i++)); do
    measure /dev/null "$tarveno" -obench.sco ../bench.mid >>tarveno.times
    measure /dev/null midicsv ../bench.mid bench.csv >>midicsv.times
    measure copy.sco cat bench.sco >>copy.times
  done
  local t_tarveno t_midicsv t_copy m_tarveno m_midicsv
  t_tarveno=$(cut -d' ' -f1 tarveno.times | median)
  t_midicsv=$(cut -d' ' -f1 midicsv.times | median)
  t_copy=$(cut -d' ' -f1 copy.times | median)
  m_tarveno=$(cut -d' ' -f2 tarveno.times | sort -n | tail -1)
  m_midicsv=$(cut -d' ' -f2 midicsv.times | sort -n | tail -1)
  echo "project: $project"
  printf '  tarveno: median %ss, peak %s KiB, score %s bytes\n' "$t_tarveno" "$m_tarveno" "$(stat -c %s bench.sco)"
  printf '  midicsv: median %ss, peak %s KiB, csv %s bytes\n' "$t_midicsv" "$m_midicsv" "$(stat -c %s bench.csv)"
  awk -v a="$t_tarveno" -v b="$t_midicsv" \
    'BEGIN { if (b > 0) printf "  ratio tarveno/midicsv: %.2f\n", a / b; else print "  ratio tarveno/midicsv: n/a" }'
  printf '  copy floor (cat of the score to a file): median %ss\n' "$t_copy"
  awk -v a="$t_tarveno" -v b="$t_copy" \
    'BEGIN { if (b > 0) printf "  ratio tarveno/copy floor: %.2f\n", a / b; else print "  ratio tarveno/copy floor: n/a" }'
  if [ -n "$reference" ] && [ "$compare" = compare ]; then
    "$reference" -oreference.sco ../bench.mid >/dev/null
    if cmp -s <(stable_score bench.sco) <(stable_score reference.sco); then
      echo "  score: the same bytes as the reference's"
    else
      echo "  score: DIFFERS from the reference's"
      status=1
    fi
  fi
  rm -f bench.csv copy.sco
  last_median=$t_tarveno
  cd "$work"
}

status=0
bench_project default
default_median=$last_median
bench_project parameters

# The default project with `controllers`: the volume changes and bends become
# statements of the control instrument, within 1.2 times the default's time.
mkdir controllers
{ cat default/tarveno.pro; printf 'controllers\n'; } >controllers/tarveno.pro
bench_project controllers new
verdict=$(awk -v a="$last_median" -v b="$default_median" 'BEGIN { print (a <= 1.2 * b + 0.005) ? "ok" : "FAILED" }')
printf 'controllers: median %ss against %ss without it (at most 1.2 times): %s\n' "$last_median" "$default_median" \
  "$verdict"
[ "$verdict" = ok ] || status=1

# The default project with every track played through a SoundFont: its
# channel messages become score statements, within 1.5 times the default's time.
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
if [ -f "$soundfont" ]; then
  mkdir soundfont
  { cat default/tarveno.pro; printf 'soundfont\t%s\n' "$soundfont"; } >soundfont/tarveno.pro
  bench_project soundfont
  verdict=$(awk -v a="$last_median" -v b="$default_median" 'BEGIN { print (a <= 1.5 * b + 0.005) ? "ok" : "FAILED" }')
  printf 'soundfont: median %ss against %ss without it (at most 1.5 times): %s\n' "$last_median" "$default_median" \
    "$verdict"
  [ "$verdict" = ok ] || status=1
else
  echo "soundfont: no $soundfont, the SoundFont project is not timed"
fi

# Peak memory on the file and on one ten times larger, with every note written.
large=$(awk -v s="$scale" 'BEGIN { print s * 10 }')
/usr/bin/python3 "$here/make_bench_midi.py" large.mid --scale "$large"
cd "$work/parameters"
peak=$(measure /dev/null "$tarveno" -obench.sco ../bench.mid | cut -d' ' -f2)
peak_large=$(measure /dev/null "$tarveno" -obench.sco ../large.mid | cut -d' ' -f2)
cd "$work"
verdict=$(awk -v a="$peak" -v b="$peak_large" -v limit="$MEMORY_LIMIT_KIB" -v spread="$MEMORY_SPREAD_KIB" \
  'BEGIN { d = a > b ? a - b : b - a; print (a <= limit && b <= limit && d <= spread) ? "ok" : "FAILED" }')
printf 'memory: tarveno peak %s KiB at scale %s, %s KiB at scale %s (at most %s KiB, the same within %s KiB): %s\n' \
  "$peak" "$scale" "$peak_large" "$large" "$MEMORY_LIMIT_KIB" "$MEMORY_SPREAD_KIB" "$verdict"
[ "$verdict" = ok ] || status=1

# Peak memory with long tempo maps, in the default project's directory.
cd "$work/default"
for changes in 1000000 10000000; do
  /usr/bin/python3 "$here/make_bench_midi.py" "$work/tempo.mid" --tempo-changes "$changes"
  peak=$(measure /dev/null "$tarveno" -otempo.sco "$work/tempo.mid" | cut -d' ' -f2)
  verdict=$(awk -v a="$peak" -v limit="$MEMORY_LIMIT_KIB" 'BEGIN { print (a <= limit) ? "ok" : "FAILED" }')
  printf 'memory: tarveno peak %s KiB with %s tempo changes (at most %s KiB): %s\n' \
    "$peak" "$changes" "$MEMORY_LIMIT_KIB" "$verdict"
  [ "$verdict" = ok ] || status=1
  rm -f "$work/tempo.mid" tempo.sco
done
cd "$work"
exit "$status"
