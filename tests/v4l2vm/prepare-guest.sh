#!/usr/bin/env bash
# Prepares the guest that runs the capture-card tests against the kernel's own
# virtual video driver (vivid): Debian's kernel package, unpacked (not
# installed) into the cache folder, and a small initramfs that mounts this
# machine's root read-only over virtio-9p and runs a script in it.
#   tests/v4l2vm/prepare-guest.sh <cache-folder>
# Idempotent: a prepared folder is left alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${1:?cache folder}
mkdir -p "$cache"
cd "$cache"

pkg=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/{print $2; exit}')
if [[ -z $pkg ]]; then apt-get update -qq; pkg=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/{print $2; exit}'); fi
version=${pkg#linux-image-}; version=${version%-unsigned}
modules=kernel/lib/modules/$version

if [[ ! -f $modules/modules.dep ]]; then
  rm -rf debs kernel && mkdir -p debs kernel
  (cd debs && apt-get download "$pkg" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
  dpkg-deb -x debs/"$pkg"_*.deb kernel
  rm -rf debs
  depmod -b kernel "$version"
fi
[[ -f $modules/kernel/drivers/media/test-drivers/vivid/vivid.ko ]] || { echo "no vivid module in $pkg" >&2; exit 1; }

# The uncompressed kernel boots without the guest unpacking it (about 10 s
# of emulated time saved).
if [[ ! -s vmlinux-$version ]]; then
  image=kernel/boot/vmlinuz-$version
  offset=$(LC_ALL=C grep -abo $'\xfd7zXZ' "$image" | head -1 | cut -d: -f1 || true)
  if [[ -n $offset ]] && tail -c +$((offset + 1)) "$image" | xz -dc --single-stream > vmlinux.tmp 2>/dev/null \
      && [[ $(head -c4 vmlinux.tmp) == $'\x7fELF' ]]; then
    mv vmlinux.tmp "vmlinux-$version"
  else
    rm -f vmlinux.tmp
    cp "$image" "vmlinux-$version"  # the compressed image boots too, slower
  fi
fi
ln -sf "vmlinux-$version" vmlinux

if [[ ! -s initramfs.cpio.gz || $here/guest-init.sh -nt initramfs.cpio.gz ]]; then
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  mkdir -p "$root"/{bin,proc,sys,dev,mods,lower,rw,newroot}
  cp "$(command -v busybox)" "$root/bin/busybox"
  # The modules that mount the host root, in dependency order.
  for m in virtio_pci 9pnet_virtio 9p overlay; do
    modprobe -d kernel -S "$version" --show-depends "$m" | awk '$1=="insmod"{print $2}'
  done | awk '!seen[$0]++' | while read -r f; do cp "$f" "$root/mods/"; basename "$f" >> "$root/mods/order"; done
  echo "$version" > "$root/kversion"
  echo "$cache/$modules" > "$root/moddir"
  cp "$here/guest-init.sh" "$root/init"
  chmod 755 "$root/init"
  (cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) > initramfs.cpio.gz
fi
echo "guest: $cache (kernel $version)"
