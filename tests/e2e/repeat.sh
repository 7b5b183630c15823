#!/bin/bash
# Runs the end-to-end suite N times and prints, per test, how often it passed,
# so that a flaky test is a number and not a feeling.
#
#   tests/e2e/repeat.sh N [BUILD_DIR]
#
# BUILD_DIR (default: build) holds a built frothlet_e2e; the suite plays the
# game that build made. E2E_FILTER=... hands a --gtest_filter on. Each run's
# output is kept in E2E_LOGS (default: a new temporary folder, named at the
# end) so that a failure can be read afterwards. Exits non-zero when any test
# failed in any run.
[ -n "${BASH_VERSION:-}" ] || exec bash "$0" "$@"
set -u
cd "$(dirname "$0")/../.."

runs=${1:?usage: repeat.sh N [BUILD_DIR]}
build=${2:-build}
suite="$build/frothlet_e2e"
if [ ! -x "$suite" ]; then
    echo "repeat: no $suite; build it first" >&2
    exit 2
fi
logs=${E2E_LOGS:-$(mktemp -d /tmp/e2e-repeat.XXXXXX)}
mkdir -p "$logs"
echo "repeat: $runs runs of $suite, logs in $logs" >&2
filter=()
[ -n "${E2E_FILTER:-}" ] && filter=(--gtest_filter="$E2E_FILTER")

for i in $(seq 1 "$runs"); do
    start=$(date +%s)
    ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        "$suite" "${filter[@]}" >"$logs/run-$i.log" 2>&1
    status=$?
    took=$(( $(date +%s) - start ))
    failed=$(grep -c '^\[  FAILED  \] .* ([0-9]* ms)$' "$logs/run-$i.log")
    echo "run $i of $runs: exit $status, $failed failed, ${took}s" >&2
done

# A test counts as passed in a run when GoogleTest said OK; one that started
# and never finished (the suite crashed or hung there) counts as failed.
awk '
    FNR == 1 { if (running != "") { fail[running]++ } running = "" }
    /^\[ RUN      \] / { running = $4; seen[$4]++; next }
    /^\[       OK \] / { pass[$4]++; running = ""; next }
    /^\[  FAILED  \] .* \([0-9]+ ms\)$/ { fail[$4]++; running = ""; next }
    /^\[  SKIPPED \] / { skip[$4]++; running = ""; next }
    END {
        if (running != "") fail[running]++
        worst = 0
        for (t in seen) {
            printf "%4d/%-4d %s%s\n", pass[t] + 0, seen[t], t, (skip[t] ? "  (" skip[t] " skipped)" : "")
            if (pass[t] + skip[t] < seen[t]) worst = 1
        }
        exit worst
    }
' "$logs"/run-*.log | sort -k2
status=${PIPESTATUS[0]}
echo "runs: $runs; logs in $logs"
exit "$status"
