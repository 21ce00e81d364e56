#!/usr/bin/env bash
# Ardour check of the VST3 and VST2 builds, in Debian's Ardour 7 run headless
# (ardour7-lua, Dummy backend), on a fresh Ardour configuration each time.
# For each build: a sine generator feeds a stereo track with the plug-in as
# the next insert; the preset, Drive and Ms are set, power is switched off,
# the session is saved and reopened in a new process. Every parameter value
# (as the host lists it, and as the plug-in saves it) must come back as saved,
# and the exports must equal the generator (power off) or the processor run
# in this process on the generator's export (power on).
#
# usage: scripts/daw-test.sh [--asan] [--no-build] [--vst3 BUNDLE] [--vst2 LIBRARY]
#                            [--render PROGRAM] [--work DIR] [--tries N]
#   --asan       build with the address sanitizer (in build-asan) and run the
#                host with its runtime preloaded; any sanitizer report fails the check
#   --no-build   use the files given (or those already in the build folder)
#   --work DIR   keep the run's files there (default: a new folder under /tmp)
#   --tries N    runs of each half per build when the host itself crashes (default 6)
# Environment: HALVOREK_TEST_BUILD_DIR (build folder, default build-tests, as
# scripts/test.sh; build-asan with --asan), HALVOREK_JOBS (build jobs),
# HALVOREK_DAW_PRELOAD (further libraries preloaded into the host).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh"
halvorek_packages+=(ardour python3)
halvorek_install_missing

work=""
tries=6
do_build=1
asan=0
vst3="" vst2="" render=""

while [ $# -gt 0 ]; do
    case "$1" in
        --asan) asan=1 ;;
        --no-build) do_build=0 ;;
        --vst3) vst3="$2"; shift ;;
        --vst2) vst2="$2"; shift ;;
        --render) render="$2"; shift ;;
        --work) work="$2"; shift ;;
        --tries) tries="$2"; shift ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done

started=$(date +%s)

sanitizer_flags=()
if [ "$asan" = 1 ]; then
    build="${HALVOREK_TEST_BUILD_DIR:-$root/build-asan}"
    flags="-fsanitize=address -fno-omit-frame-pointer -g"
    sanitizer_flags=("-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_C_FLAGS=$flags" -DHALVOREK_BUILD_BENCHMARKS=OFF
                     -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address
                     -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address)
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
else
    build="${HALVOREK_TEST_BUILD_DIR:-$root/build-tests}"
fi
artefacts="$build/builds/Halvorek_artefacts/Release"
vst3="${vst3:-$artefacts/VST3/Halvorek.vst3}"
vst2="${vst2:-$artefacts/VST/libHalvorek.so}"
render="${render:-$build/tests/daw/halvorek_daw_render}"

if [ "$do_build" = 1 ]; then
    # The same configuration as scripts/test.sh: the plug-ins' update check
    # asks a closed loopback port.
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHALVOREK_UPDATE_HOST=127.0.0.1:9 "${sanitizer_flags[@]}" > /dev/null
    cmake --build "$build" --parallel "${HALVOREK_JOBS:-$(halvorek_jobs)}" \
          --target Halvorek_VST3 Halvorek_VST halvorek_daw_render
fi
for f in "$vst3" "$vst2" "$render"; do
    [ -e "$f" ] || { echo "missing: $f" >&2; exit 2; }
done

work="${work:-$(mktemp -d /tmp/halvorek-daw.XXXXXX)}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
here="$root/scripts/daw"

# A fresh Ardour configuration and cache: plug-ins are found by scanning.
rm -rf "$work/xdg" "$work/plugins" "$work/out"
mkdir -p "$work/xdg/config/ardour7/scripts" "$work/xdg/config/ardour7/export" "$work/xdg/cache" \
         "$work/plugins/vst3" "$work/plugins/vst2" "$work/out"
cp "$here/sine.lua" "$work/xdg/config/ardour7/scripts/"
sed "s#@OUT@#$work/out#" "$here/float_wav.preset" > "$work/xdg/config/ardour7/export/float_wav.preset"
cp -r "$vst3" "$work/plugins/vst3/"
cp "$vst2" "$work/plugins/vst2/"
# Ardour trusts a scan result only when it is newer than the module, in whole
# seconds: the copies are made older than any scan.
find "$work/plugins" -exec touch -d "@$(( $(date +%s) - 10 ))" {} +

export XDG_CONFIG_HOME="$work/xdg/config" XDG_CACHE_HOME="$work/xdg/cache"
export VST3_PATH="$work/plugins/vst3" LXVST_PATH="$work/plugins/vst2" VST_PATH="$work/plugins/vst2"
export LD_LIBRARY_PATH="/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
preload="${HALVOREK_DAW_PRELOAD:-}"
if [ "$asan" = 1 ]; then
    cc -shared -fPIC -O2 -o "$work/asan-first.so" "$here/asan-first.c" -ldl
    preload="$(cc -print-file-name=libasan.so):$work/asan-first.so${preload:+:$preload}"
    rm -rf "$work/asan"
    mkdir -p "$work/asan"
    export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$work/asan/report"
fi

host() { local limit=$1; shift; env ${preload:+LD_PRELOAD="$preload"} timeout -k 10 "$limit" "$@"; }

# Ardour scans by itself when it finds no scan result; the scanner run here
# only saves it the time. Bounded: a sanitized scanner may hang.
scan() {
    case "$1" in
        VST3) host 60 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$work/plugins/vst3/$(basename "$vst3")" ;;
        LXVST) host 60 /usr/lib/ardour7/ardour-vst-scanner -q -f "$work/plugins/vst2/$(basename "$vst2")" ;;
    esac
}

# Ms at 1 200 000 A/m on the host's scale (range 10 000 to 2 000 000, skew 0.3).
ms=$(python3 -c 'print("%.9f" % (((1.2e6 - 1e4) / (2e6 - 1e4)) ** 0.3))')
settings="Preset=0.6|Drive (dB)=0.625|Ms (A/m)=$ms"
render_args=(preset@0.6 drive@0.625 "Ms@$ms")

notes=()
failed=0
summary="$work/summary.txt"
: > "$summary"

# Runs one half (create or reopen) until the host gets through it, at most $tries times.
run_half() {
    local mode=$1 type=$2 tag=$3 session=$4 log="$work/${1}_${3}.log" try status
    for (( try = 1; try <= tries; try++ )); do
        if [ "$mode" = create ]; then
            rm -rf "$session"
            rm -f "$work/out/${tag}_"*.wav
        else
            rm -f "$session/reopened.ardour" "$work/out/${tag}_reopen_"*.wav
        fi
        status=0
        DAW_MODE=$mode DAW_TYPE=$type DAW_TAG=$tag DAW_SESSION="$session" DAW_OUT="$work/out" \
            DAW_SETTINGS="$settings" host 300 ardour7-lua "$here/session.lua" > "$log" 2>&1 || status=$?
        cp "$log" "$work/${mode}_${tag}.try$try.log"
        if grep -q "^DAW DONE" "$log"; then
            [ "$try" -gt 1 ] && notes+=("$tag $mode: took $try runs")
            [ "$status" -ne 0 ] && notes+=("$tag $mode: host exited with status $status after finishing")
            return 0
        fi
        notes+=("$tag $mode: run $try ended early (status $status): $(grep -v '^DAW' "$log" | tail -1)")
        if grep -q "^DAW notfound" "$log"; then
            scan "$type" || true
        fi
    done
    return 1
}

for spec in "VST3 vst3" "LXVST vst2"; do
    set -- $spec
    type=$1 tag=$2
    session="$work/session_$tag"
    format_started=$(date +%s)
    scan "$type" || notes+=("$tag: scanner returned $?")

    if run_half create "$type" "$tag" "$session" && [ -f "$work/out/${tag}_input.wav" ]; then
        "$render" "$work/out/${tag}_input.wav" "$work/${tag}_expected.wav" "${render_args[@]}" > "$work/render_$tag.log" 2>&1 \
            || notes+=("$tag: in-process render failed: $(tail -1 "$work/render_$tag.log")")
        run_half reopen "$type" "$tag" "$session" || true
    fi

    python3 "$here/dawcheck.py" "$tag" "$work" "$work/${tag}_expected.wav" "$settings" | tee -a "$summary" || true
    notes+=("$tag: $(( $(date +%s) - format_started )) s")
done

if [ "$asan" = 1 ]; then
    reports=$(find "$work/asan" -type f | wc -l)
    ours=$(find "$work/asan" -type f -exec grep -l -i "halvorek" {} + | wc -l || true)
    echo "$([ "$ours" -eq 0 ] && echo PASS || echo FAIL) asan: no sanitizer report involves the plug-ins  ($ours of $reports reports)" | tee -a "$summary"
    [ "$reports" -gt 0 ] && notes+=("asan: $reports sanitizer reports in $work/asan")
fi

passes=$(grep -c '^PASS' "$summary" || true)
failures=$(grep -c '^FAIL' "$summary" || true)
echo
echo "==== Ardour check (Debian ardour $(dpkg-query -W -f='${Version}' ardour)) ===="
for note in "${notes[@]}"; do echo "  note: $note"; done
grep '^FAIL' "$summary" | sed 's/^/  /' || true
echo "  files: $work"
echo "  time: $(( $(date +%s) - started )) s"
if [ "$failures" -eq 0 ] && [ "$passes" -gt 0 ]; then
    echo "DAW TEST PASSED ($passes checks)"
    exit 0
fi
echo "DAW TEST FAILED ($failures of $(( passes + failures )) checks failed)"
exit 1
