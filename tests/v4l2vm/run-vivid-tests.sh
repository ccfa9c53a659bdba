#!/usr/bin/env bash
# Runs the capture-card tests against the kernel's vivid driver (TV tuner,
# S-Video, radio) and snd-aloop, in Debian's kernel booted under qemu with
# this machine's root shared read-only. Prints the time they took.
#   tests/v4l2vm/run-vivid-tests.sh <build-folder> [gtest filter]
# V4L2VM_DIR: where the guest's kernel is kept (default <build-folder>/v4l2vm).
# V4L2VM_ENV: one more variable for the guest (GST_DEBUG=v4l2src:5).
# The benchmark: V4L2VM_GTEST_ARGS=--gtest_also_run_disabled_tests with the
# filter 'VividBenchmark.*'.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
filter=${2:-*}
cache=${V4L2VM_DIR:-$build/v4l2vm}
start=$(date +%s)
"$here/prepare-guest.sh" "$cache"
results=$(mktemp -d "${TMPDIR:-/tmp}/vivid-tests.XXXXXX")
trap 'rm -rf "$results"' EXIT
cat > "$results/guest.sh" <<GUEST
cd /tmp
export QT_QPA_PLATFORM=offscreen ORVEL_TERVO_POWER=fake
export ORVEL_TEST_PROGRAM_DIR=$build/bin ORVEL_TEST_SOURCE_DIR=$(cd "$here/../.." && pwd) ORVEL_TEST_BINARY_DIR=$build
export ${V4L2VM_ENV:-V4L2VM=1}
exec $build/tests/ot_vivid_test --gtest_filter='$filter' ${V4L2VM_GTEST_ARGS:-}
GUEST
booted=$(date +%s)
set +e
"$here/run-in-guest.sh" "$cache" "$results" "$results/guest.sh" \
  'vivid:n_devs=1;node_types=0x11;num_inputs=3;input_types=0x29,snd-aloop'
rc=$?
set -e
end=$(date +%s)
echo "vivid tests: $((end - start)) s in all ($((booted - start)) s preparing the guest), exit code $rc"
exit $rc
