#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzz target for a while, one target after the other,
# starting from its seed corpus; prints executions and coverage per target and fails when a
# target found a crash, a leak, a timeout or an out-of-memory input.
#
#   scripts/fuzz-campaign.sh [-t SECONDS] [-j JOBS] [-d DIR] [TARGET...]
#
#   -t SECONDS  how long each target runs (default 1800: half an hour)
#   -j JOBS     fuzzing processes per target, libFuzzer's -jobs and -workers
#               (default: the number of cores)
#   -d DIR      where the grown corpora, logs and reproducers stay, one folder per
#               target (default: ~/.cache/tintwell-fuzz); the repository's seed corpus
#               is copied in and never written to
#   TARGET      palette_file, fade_line, fade_command, bridge (default: all four)
#
# A second campaign with the same DIR goes on from the corpus the first one grew.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=1800
jobs=$(nproc)
dir="${HOME:-/tmp}/.cache/tintwell-fuzz"
while getopts "t:j:d:h" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    d) dir=$OPTARG ;;
    *) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(palette_file fade_line fade_command bridge); fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

failed=()
for target in "${targets[@]}"; do
  fuzzer="$PWD/build/fuzz/bin/${target}_fuzzer"
  [ -x "$fuzzer" ] || { echo "fuzz: no target '$target'" >&2; exit 2; }
  work="$(mkdir -p "$dir/$target" && cd "$dir/$target" && pwd)"
  mkdir -p "$work/corpus" "$work/artifacts"
  rm -rf "$work/logs" && mkdir "$work/logs"
  for seed in fuzz/corpus/"$target"/*; do
    [ -e "$work/corpus/${seed##*/}" ] || cp "$seed" "$work/corpus/"
  done
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
           -artifact_prefix="$work/artifacts/")
  if [ -f "fuzz/dict/$target.dict" ]; then options+=(-dict="$PWD/fuzz/dict/$target.dict"); fi

  echo "== fuzz $target: $seconds s, $jobs job(s), corpus $work/corpus"
  # libFuzzer writes each job's output to fuzz-JOB.log in the folder it runs in.
  (cd "$work/logs" && "$fuzzer" "${options[@]}" -jobs="$jobs" -workers="$jobs" "$work/corpus" \
     >/dev/null 2>&1) || true

  logs=("$work"/logs/fuzz-*.log)
  executions=$(cat "${logs[@]}" | awk '/^stat::number_of_executed_units:/ {n += $2} END {print n + 0}')
  speed=$(cat "${logs[@]}" | awk '/^stat::average_exec_per_sec:/ {n += $2} END {print n + 0}')
  # The last coverage report of each job (DONE, or the last before it stopped); the best of them.
  coverage=$(for log in "${logs[@]}"; do grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 || true; done |
             awk '{for (i = 1; i < NF; ++i) {if ($i == "cov:" && $(i+1) > c) c = $(i+1);
                                             if ($i == "ft:" && $(i+1) > f) f = $(i+1)}}
                  END {printf "cov: %d ft: %d", c, f}')
  echo "   $target: $executions executions, $speed exec/s, $coverage," \
       "corpus $(find "$work/corpus" -type f | wc -l) files"
  # libFuzzer names every input it keeps for a crash, leak, timeout or out-of-memory.
  found=$(cat "${logs[@]}" | grep -E 'Test unit written to' | grep -v 'slow-unit-' || true)
  if [ -n "$found" ]; then
    echo "   $target FOUND A PROBLEM:" >&2
    echo "$found" | sed 's/^/   /' >&2
    for log in "${logs[@]}"; do
      grep -E -A 40 'invariant broken|ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error' \
        "$log" | head -n 60 >&2 || true
    done
    failed+=("$target")
  elif [ "$executions" -eq 0 ]; then
    # A fuzzer that never ran (a bad option or dictionary, a failure at start-up) finds nothing.
    echo "   $target DID NOT RUN:" >&2
    tail -n 20 "${logs[@]}" >&2 || true
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: problems found by ${failed[*]}" >&2
  exit 1
fi
