#!/bin/bash
# Developer tool: pictures of the setup dialog's pages and of the main
# window's menu in Simplified Chinese, taken by the viewer itself on the
# virtual card. Run it under Xvfb:
#   xvfb-run -a -s "-screen 0 1280x800x24" tests/viewer/setup-screenshots.sh build-test/bin/OrvelTervo OUT
# OUT receives page0.png (TV Tuner) .. page5.png (Other), page4-fm.png (the
# FM mode's page) and menu.png.
set -u
viewer=$(realpath "$1")
out=$(realpath "${2:-.}")
home=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
export ORVEL_TERVO_HOME=$home HOME=$home ORVEL_TERVO_RUNTIME_DIR=$runtime ORVEL_TERVO_TRACE=1
export ORVEL_TERVO_MIXER=software ORVEL_TERVO_POWER=fake QT_QPA_PLATFORM=xcb
# A first start goes through the TV setup wizard by itself.
export ORVEL_TERVO_WIZARD_STEPS=next,next,start,finish

# Starts the viewer (arguments: its start word), opens Setup (command 7)
# once it is ready, and closes it again.
run() {
  "$viewer" "$@" > "$home/trace.log" 2>&1 &
  local pid=$!
  for _ in $(seq 90); do grep -q ' ready$' "$home/trace.log" && break; sleep 1; done
  sleep 3
  "$viewer" --command 7
  sleep 5
  "$viewer" --command quit
  wait "$pid"
}

steps="language=Chinese(simplified)"
for page in 0 1 2 3 5; do steps="$steps;page=$page;shot=$out/page$page.png"; done
ORVEL_TERVO_SETUP_SCRIPT="$steps;menushot=$out/menu.png;ok" run
# The language chosen above was saved; FM mode shows the FM page only.
ORVEL_TERVO_SETUP_SCRIPT="shot=$out/page4-fm.png;cancel" run fm
rm -rf "$home" "$runtime"
ls "$out"/page*.png "$out"/menu.png
