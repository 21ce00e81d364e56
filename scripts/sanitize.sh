#!/usr/bin/env bash
# Builds the tests with AddressSanitizer + UndefinedBehaviorSanitizer and with
# ThreadSanitizer, each in a build folder of its own (build-asan, build-tsan),
# and runs them. Every sanitizer report goes to a log file in the build folder;
# the script lists them at the end and fails when there is one. Findings in
# the framework that are known and understood are suppressed (write_suppressions).
#
#   scripts/sanitize.sh            both builds
#   scripts/sanitize.sh asan       only AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/sanitize.sh tsan       only ThreadSanitizer
#
# HALVOREK_JOBS sets the build's and CTest's parallelism (default: all cores).
# Arguments after the build names go to CMake's configure step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh"

# The sanitizer run-time libraries of Debian 12's GCC.
halvorek_packages+=(libasan8 libubsan1 libtsan2)
halvorek_install_missing

jobs="${HALVOREK_JOBS:-$(halvorek_jobs)}"

kinds=()
while [ "$#" -gt 0 ]; do
    case "$1" in
        asan|tsan) kinds+=("$1"); shift ;;
        *) break ;;
    esac
done
if [ "${#kinds[@]}" -eq 0 ]; then
    kinds=(asan tsan)
fi

write_suppressions() {
    local build="$1"
    # A finding in the framework, not in our code: when the message thread
    # takes a MessageManagerLock (the VST3 client does), MessageManager::Lock
    # keeps its entry mutex locked and is destroyed with it locked.
    cat >"$build/tsan.supp" <<'EOF'
mutex:juce::MessageManager::Lock::~Lock
EOF
    # Avid's AAX kit: its interface pointer reaches the object's methods
    # through a cast to a class the object is not (the vptr check sees it),
    # and its library allocates one int on purpose when it is unloaded.
    # The framework's AAX client hashes parameter IDs in an int that it
    # lets overflow.
    cat >"$build/ubsan.supp" <<'EOF'
vptr_check:*/AAX/SDK/*
signed-integer-overflow:*/juce_audio_plugin_client_AAX.cpp
EOF
    cat >"$build/lsan.supp" <<'EOF'
leak:module_term_routine
EOF
}

run_kind() {
    local kind="$1"
    shift
    local build="$root/build-$kind"
    local flags
    case "$kind" in
        asan) flags="-fsanitize=address,undefined -fno-omit-frame-pointer" ;;
        tsan) flags="-fsanitize=thread -fno-omit-frame-pointer" ;;
    esac

    local started=$SECONDS
    echo "== $kind: configure and build in $build"
    mkdir -p "$build"
    write_suppressions "$build"
    local logs="$build/sanitizer-logs"
    rm -rf "$logs"
    mkdir -p "$logs"

    # The build runs the framework's VST3 helper, which is sanitized too.
    export ASAN_OPTIONS="detect_leaks=0"
    export TSAN_OPTIONS="report_bugs=0"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DHALVOREK_UPDATE_HOST=127.0.0.1:9 -DHALVOREK_BUILD_BENCHMARKS=OFF \
          -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
          -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
          -DCMAKE_MODULE_LINKER_FLAGS="$flags" "$@" || return 1
    cmake --build "$build" --parallel "$jobs" || return 1
    local built=$SECONDS

    echo "== $kind: running the tests"
    export ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
    # Undefined behaviour stops the program, so that its test fails: beside
    # AddressSanitizer its reports reach only the program's output, not the log.
    export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1:suppressions=$build/ubsan.supp"
    export LSAN_OPTIONS="suppressions=$build/lsan.supp:print_suppressions=0"
    export TSAN_OPTIONS="log_path=$logs/tsan:second_deadlock_stack=1:suppressions=$build/tsan.supp:print_suppressions=0"
    local status=0
    (cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --output-on-failure --parallel "$jobs" --timeout 900) || status=$?
    unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS

    local reports
    reports="$(find "$logs" -type f -size +0 | sort)"
    echo "== $kind: build $((built - started)) s, tests $((SECONDS - built)) s"
    if [ -n "$reports" ]; then
        echo "== $kind: sanitizer reports, by kind:"
        grep -h "^SUMMARY:" $reports | sort | uniq -c
        echo "== $kind: the first report in full (all of them are in $logs):"
        cat "$(echo "$reports" | head -n 1)"
        status=1
    else
        echo "== $kind: no sanitizer report"
    fi
    return "$status"
}

# Inside a function called with || the shell does not stop at a failed
# command, so run_kind checks its own steps.
overall=0
for kind in "${kinds[@]}"; do
    run_kind "$kind" "$@" || overall=1
done
exit "$overall"
