#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan, UBSan) and runs them from their seed corpora.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]     e.g. scripts/fuzz.sh level 600, or scripts/fuzz.sh all 5
# Targets: level, config, store_file, store_entry, script, merge. New inputs go to build/fuzz/corpus/TARGET, findings
# to build/fuzz/findings/TARGET/; each finding becomes a regression test in the normal test binaries. The
# executions of every run are added to build/fuzz/executions.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

which="${1:-all}"
seconds="${2:-300}"
jobs="${JOBS:-2}"
all=(level config store_file store_entry script merge)
if [ "$which" = all ]; then targets=("${all[@]}"); else targets=("$which"); fi
for t in "${targets[@]}"; do
  case " ${all[*]} " in *" $t "*) ;; *) echo "fuzz.sh: unknown target $t (expected one of: ${all[*]} or all)" >&2; exit 2 ;; esac
done

./scripts/deps.sh game clang
cmake --preset fuzz >/dev/null
nice -n 10 cmake --build --preset fuzz -j"$jobs"

status=0
for t in "${targets[@]}"; do
  # Seeds beyond the committed corpus: the shipped data and the test fixtures, read where they are.
  extra=()
  case "$t" in
    level) extra=(assets/Levels tests/app/replays); max_len=16384 ;;
    config) extra=(-seed_inputs=assets/game_configuration.json); max_len=8192 ;;
    store_file) max_len=8192 ;;
    store_entry) max_len=512 ;;
    script) extra=(tests/app/replays); max_len=4096 ;;
    merge) max_len=8192 ;;
  esac
  work="build/fuzz/corpus/$t"
  findings="build/fuzz/findings/$t/"
  log="build/fuzz/fuzz_$t.log"
  mkdir -p "$work" "$findings"
  if nice -n 10 "build/fuzz/fuzz/fuzz_$t" -dict="fuzz/dicts/$t.dict" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$findings" \
      "$work" "fuzz/corpus/$t" "${extra[@]}" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    echo "fuzz_$t: ${runs:-?} executions in ${seconds} s, no finding"
    echo "$(date -u +%FT%TZ) fuzz_$t ${runs:-0}" >>build/fuzz/executions.txt
  else
    status=1
    echo "fuzz_$t: FINDING (see $log and $findings)" >&2
    tail -n 40 "$log" >&2
  fi
done
exit "$status"
