#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config
  # Qt 6 (Widgets, Network, DBus, Test, OpenGL)
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 libqt6network6 libqt6test6
  # the video window on the GPU (Qt's OpenGL widget), and Mesa's OpenGL
  # drivers, whose software renderer serves where no graphics card is
  libqt6opengl6-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  # GStreamer 1.22 and the plugins the viewer uses
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-x gstreamer1.0-alsa gstreamer1.0-pulseaudio
  gstreamer1.0-tools gstreamer1.0-plugins-base-apps
  # FFmpeg libraries for encoding and multiplexing recordings
  libavcodec-dev libavformat-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
  # JPEG, sound mixer, device removal of capture cards
  libjpeg62-turbo-dev libasound2-dev libudev-dev
  # tests
  googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth ffmpeg
  # disc authoring tools that must take the DVD, VCD and SVCD recordings
  dvdauthor vcdimager
  # fuzzing the file and message readers: clang with libFuzzer and the sanitizers
  clang libclang-rt-14-dev
  # fonts so offscreen/Xvfb windows can draw text
  fonts-dejavu-core
  # a CJK font, so Chinese captions show under Xvfb and offscreen
  fonts-wqy-microhei
  # private session bus for the screen-saver and notification tests
  dbus
  # capture card tests: Debian's kernel with its vivid driver under qemu
  qemu-system-x86 busybox-static cpio kmod xz-utils file v4l-utils
  # installation: manual pages, the Debian package and checks of the menu
  # entries and the software-centre description
  help2man dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All required packages are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
