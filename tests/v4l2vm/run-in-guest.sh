#!/usr/bin/env bash
# Boots the test guest (qemu in software emulation: no KVM needed) and runs a
# bash script in it as root; prints its output and exits with its code
# (124 time-out, 125 the guest failed).
#   tests/v4l2vm/run-in-guest.sh <cache-folder> <results-folder> <script> [modules]
# modules: 'vivid:n_devs=1;node_types=0x11,snd-aloop'
set -uo pipefail
cache=${1:?cache folder}; results=${2:?results folder}; script=${3:?script}; modules=${4:-}
mkdir -p "$results"
results=$(cd "$results" && pwd)
script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
console=$(mktemp)
trap 'rm -f "$console"' EXIT
rm -f "$results/.rc"
# no_timer_check: a loaded host makes the emulated timer look broken at boot.
cmdline="console=ttyS0 panic=-1 quiet loglevel=4 mitigations=off no_timer_check"
cmdline+=" v4l2vm.run=$script v4l2vm.share=$results"
[[ -n $modules ]] && cmdline+=" v4l2vm.modules=$modules"
timeout -k 10 "${V4L2VM_TIMEOUT:-600}" qemu-system-x86_64 \
  -accel tcg,thread=multi -machine pc -cpu max,-erms,-fsrm -smp 2 -m 2048 \
  -nodefaults -display none -no-reboot \
  -kernel "$cache/vmlinux" -initrd "$cache/initramfs.cpio.gz" -append "$cmdline" \
  -fsdev local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap \
  -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot \
  -fsdev local,id=share,path="$results",security_model=none,multidevs=remap \
  -device virtio-9p-pci,fsdev=share,mount_tag=share \
  -serial file:"$console" -chardev stdio,id=out,signal=off -serial chardev:out </dev/null
qemu=$?
rc=$(tr -d '\r' < "$console" | sed -n 's/^V4L2VM_RC=\([0-9]*\)$/\1/p' | tail -1)
if [[ -z $rc ]]; then
  if [[ $qemu == 124 || $qemu == 137 ]]; then echo "guest: timed out" >&2; rc=124
  else echo "guest: no exit code (qemu $qemu)" >&2; rc=125; fi
fi
if [[ $rc == 125 ]]; then echo "guest console:" >&2; tr -d '\r' < "$console" | tail -30 >&2; fi
exit "$rc"
