#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test and
# the capture-card tests in a virtual machine, then runs the parser and
# utility tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and every reader of outside input briefly under libFuzzer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
export ORVEL_TERVO_POWER=fake
export QT_QPA_PLATFORM=offscreen
# Unity builds: a few sources of a target compiled as one parse the Qt,
# GStreamer and FFmpeg headers once for all of them (several times less
# compiling than one by one).
unity=-DCMAKE_UNITY_BUILD=ON

"$here/scripts/build.sh" "$here/build-test" $unity -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DORVEL_WERROR=ON -DORVEL_BUILD_BENCHMARKS=OFF
ctest --test-dir "$here/build-test" --output-on-failure --parallel "$(nproc)" --timeout 300

# The capture-card tests on a real kernel driver (vivid, snd-aloop): Debian's
# kernel under qemu, this machine's root shared read-only. A few minutes.
"$here/tests/v4l2vm/run-vivid-tests.sh" "$here/build-test"

"$here/scripts/build.sh" "$here/build-asan" $unity -DCMAKE_BUILD_TYPE=Debug -DORVEL_WERROR=ON -DORVEL_SANITIZE=ON -DORVEL_NO_MEDIA=ON -DORVEL_BUILD_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-asan" -L sanitize --output-on-failure --parallel "$(nproc)" --timeout 300

# libFuzzer (clang) on every reader of outside input: a short fixed run of
# each target; tests/fuzz/run-fuzzers.sh tells how to run longer.
cmake -S "$here" -B "$here/build-fuzz" -G Ninja $unity -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DORVEL_FUZZ=ON -DORVEL_WERROR=ON >/dev/null
cmake --build "$here/build-fuzz" --target ot_fuzzers --parallel "$(nproc)"
"$here/tests/fuzz/run-fuzzers.sh" "$here/build-fuzz" 2000
