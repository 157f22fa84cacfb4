#!/usr/bin/env bash
# Runs the libFuzzer targets of a fuzz build from the committed seed corpus.
#
#   tests/fuzz/run_fuzz.sh BUILD_DIR [--seconds N | --budget N] [--jobs N] [TARGET...]
#
# --seconds N  each target runs N seconds (default 60);
# --budget N   all targets together get N seconds, split evenly;
# --jobs N     targets run N at a time (default: one per core, at most one per target).
# Each target starts from a scratch copy of tests/fuzz/corpus/<target>/ (the committed corpus
# is never grown) plus the inputs of tests/fuzz/found/<target>/ that found/README.md does not
# list as open faults, with tests/fuzz/<target>.dict as its dictionary when there is one, and
# the libFuzzer flags of tests/fuzz/<target>.options when there is one (one flag a line, such as
# "-entropic_feature_frequency_threshold=16"; blank lines and lines that begin with "#" are
# skipped), given after the common flags so that they take precedence for that target only. A
# target's inputs are picked with weights scaled down by their run time, so that a few slow
# inputs (a format that writes millions of records, a scene of thousands of bonds) do not take
# most of the runs; they are still mutated and kept. A
# target that finds a crash, a hang, a leak or undefined behaviour fails the run; its input and
# log stay in the scratch directory, whose path is printed. The table at the end gives each
# target's executions, executions per second, coverage (libFuzzer's "cov", the code edges
# reached, and "ft", its features) and the size of the corpus it ended with.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
all_targets=(space_group format text_parsers binary_records cells structure_factors geometry structure_files molecules patterns instrument magnetic control_file resolution_file setup_files observed_patterns reflection_files keyword_line settings_file reflection_transformation input_data shelx_file p4p_files cell_files html_report rcf_file tidy_faces final_y cif_files hkl_free_reflections hkl_fixed_reflections cif_reflections m91_reflections m95_reflections int_reflections col_reflections raw_reflections shelx_hkl_import report_archive plotter_start_files plotter_preferences plotter_prf plotter_buffer plotter_irf editor_resolution_file plotter_efficiency plotter_raw_multidetector plotter_gdf plotter_seq window_start_files editor_settings editor_background_points editor_shelx_import editor_cif_import editor_lmk_import scene_file densmap_map halbus_input halbus_plane densmap_settings densmap_input halbus_settings kvescan_sat numfetch_instructions hklmerge_reflections hklmerge_control extincto_keywords extincto_reflections extincto_header nexalogui_input nexalogui_settings symtabler_input modalis_input tesseron_settings tesseron_dimensions tesseron_control_file hklmergew_control magconvert_run calculator_job background_files sequential_command console_dialogues)

build="${1:?usage: run_fuzz.sh BUILD_DIR [--seconds N | --budget N] [--jobs N] [TARGET...]}"
shift
seconds=60
budget=""
jobs="$(nproc)"
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --budget) budget="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
if [ -n "$budget" ]; then
  seconds=$(( budget / ${#targets[@]} ))
  [ "$seconds" -ge 1 ] || seconds=1
fi
[ "$jobs" -ge 1 ] || jobs=1
[ "$jobs" -le ${#targets[@]} ] || jobs=${#targets[@]}

scratch="$(mktemp -d "${TMPDIR:-/tmp}/refinora-fuzz.XXXXXX")"
echo "Fuzzing ${#targets[@]} targets for ${seconds} s each, ${jobs} at a time, in ${scratch}"
# The folders the targets write their inputs' files into (thousands of small files a second)
# lie in memory where the system has a tmpfs: on a busy disk, creating and removing them cost
# targets most of their time. They are removed at the end; inputs that fail are kept in the
# scratch directory all the same.
if [ -d /dev/shm ] && [ -w /dev/shm ] && work="$(mktemp -d /dev/shm/refinora-fuzz-work.XXXXXX 2>/dev/null)"; then
  :
else
  work="$scratch/work"
  mkdir -p "$work"
fi
trap 'rm -rf "$work"' EXIT

# Names of the found inputs that are open faults: every `target/name` written in found/README.md.
open_faults="$(grep -o '`[a-z_]*/[^`]*`' "$here/found/README.md" 2>/dev/null | tr -d '`' || true)"

run_one() {
  local t="$1" bin="$build/tests/fuzz/fuzz_$1" dir="$scratch/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  if [ ! -x "$bin" ]; then
    echo "missing $bin" > "$dir/log"
    return 2
  fi
  cp "$here/corpus/$t/"* "$dir/corpus/" 2>/dev/null || true
  if [ -d "$here/found/$t" ]; then
    for f in "$here/found/$t/"*; do
      [ -f "$f" ] || continue
      grep -qxF "$t/$(basename "$f")" <<<"$open_faults" || cp "$f" "$dir/corpus/"
    done
  fi
  local dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  local options=() line
  if [ -f "$here/$t.options" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
      line="$(sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$line")"
      [ -z "$line" ] || [ "${line:0:1}" = "#" ] || options+=("$line")
    done < "$here/$t.options"
  fi
  mkdir -p "$work/$t"
  TMPDIR="$work/$t" REFINORA_FUZZ_SCRATCH="$work/$t" ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1" UBSAN_OPTIONS="print_stacktrace=1" \
    "$bin" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -entropic_scale_per_exec_time=1 "${dict[@]}" \
    "${options[@]}" -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" > "$dir/log" 2>&1
}

declare -A status
running=0
for t in "${targets[@]}"; do
  ( run_one "$t"; echo $? > "$scratch/$t.rc" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-26s %8s %10s %8s %7s %7s  %s\n' target result runs exec/s cov ft corpus
for t in "${targets[@]}"; do
  rc="$(cat "$scratch/$t.rc" 2>/dev/null || echo 2)"
  log="$scratch/$t/log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  files="$(find "$scratch/$t/corpus" -type f 2>/dev/null | wc -l)"
  # The last status line that reports coverage ("#N DONE cov: C ft: F ...", or a pulse line).
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  ft="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  if [ "$rc" = 0 ]; then result=ok; else result=FAILED; failed=1; fi
  printf '%-26s %8s %10s %8s %7s %7s  %s\n' "$t" "$result" "${runs:--}" "${rate:--}" "${cov:--}" "${ft:--}" "$files"
  if [ "$rc" != 0 ]; then
    grep -E 'invariant broken|ERROR: |SUMMARY: |runtime error' -A2 "$log" | head -12 | sed 's/^/    /'
    for a in "$scratch/$t/artifacts/"*; do [ -f "$a" ] && echo "    input: $a"; done
    echo "    log: $log"
  fi
done

if [ "$failed" = 0 ]; then
  rm -rf "$scratch"
  echo "Fuzzing found nothing."
else
  echo "Fuzzing found faults; inputs and logs are in $scratch" >&2
fi
exit "$failed"
