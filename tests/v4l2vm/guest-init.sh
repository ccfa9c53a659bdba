#!/bin/busybox sh
# /init of the test guest (PID 1): mounts this machine's root read-only under a
# memory overlay, the results folder read-write, loads the modules named on
# the kernel command line, runs the test script with its output on the second
# serial port, and powers off after writing the exit code.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
RUN= SHARE= MODS=
for a in $(cat /proc/cmdline); do
  case $a in
    v4l2vm.run=*) RUN=${a#*=} ;;
    v4l2vm.share=*) SHARE=${a#*=} ;;
    v4l2vm.modules=*) MODS=${a#*=} ;;
  esac
done
fail() { echo "guest: $*" > /dev/ttyS0; echo "V4L2VM_RC=125" > /dev/ttyS0; poweroff -f; sleep 5; }
for m in $(cat /mods/order); do insmod /mods/$m || fail "insmod $m"; done
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=loose hostroot /lower || fail "host root"
mount -t tmpfs -o mode=755 tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay overlay -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work /newroot || fail "overlay"
N=/newroot
mount -t proc proc $N/proc
mount -t sysfs sys $N/sys
mount -t devtmpfs dev $N/dev
mkdir -p $N/dev/pts $N/dev/shm
mount -t devpts -o gid=5,mode=620,ptmxmode=666 devpts $N/dev/pts
mount -t tmpfs -o mode=1777 tmpfs $N/dev/shm
mount -t tmpfs -o mode=755 tmpfs $N/run
KV=$(cat /kversion)
mkdir -p $N/usr/lib/modules/$KV
mount --bind $N$(cat /moddir) $N/usr/lib/modules/$KV || fail "modules"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=mmap share $N$SHARE || fail "results folder"
ln -sf /proc/self/fd $N/dev/fd 2>/dev/null
# v4l2vm.modules=vivid:n_devs=1;node_types=0x11,snd-aloop (',' between modules, ';' between options)
for m in $(echo "$MODS" | tr ',' ' '); do
  name=${m%%:*}; opts=; [ "$name" != "$m" ] && opts=$(echo "${m#*:}" | tr ';' ' ')
  chroot $N /sbin/modprobe $name $opts || fail "modprobe $m"
done
hostname v4l2vm
stty -F /dev/ttyS1 raw -echo 2>/dev/null
{ env -i HOME=/root TERM=dumb LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
    V4L2VM_OUT="$SHARE" chroot $N /bin/bash "$RUN" </dev/null 2>&1; echo $? > /rc; } | cat > /dev/ttyS1
sync
echo "V4L2VM_RC=$(cat /rc)" > /dev/ttyS0
poweroff -f
sleep 10
