#!/bin/bash
# Developer tool: pictures of the TV setup wizard's pages during and after
# its scans, and of the channel mosaic, taken by the viewer itself on the
# virtual card. Run it under Xvfb:
#   xvfb-run -a -s "-screen 0 1280x800x24" tests/viewer/channel-screenshots.sh build-test/bin/OrvelTervo OUT
# OUT receives wizard-1.png .. wizard-3.png (the pages before a scan),
# wizard-3-table-scanning.png, wizard-3-table-done.png, wizard-3-free-scanning.png,
# wizard-3-free-done.png and mosaic.png (3 x 3 cells).
set -u
viewer=$(realpath "$1")
out=$(realpath "${2:-.}")
home=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
export ORVEL_TERVO_HOME=$home HOME=$home ORVEL_TERVO_RUNTIME_DIR=$runtime ORVEL_TERVO_TRACE=1
export ORVEL_TERVO_MIXER=software ORVEL_TERVO_POWER=fake QT_QPA_PLATFORM=xcb

# Starts the viewer with the wizard's steps (first argument; a band for the
# virtual card's tuner may follow), runs command 9 (the wizard) once it is
# ready when asked, and closes it once the wizard closed.
run() {
  ORVEL_TERVO_WIZARD_STEPS="$1" ORVEL_TERVO_VIRTUAL_CARD="${3:-}" "$viewer" > "$home/trace.log" 2>&1 &
  local pid=$!
  for _ in $(seq 120); do grep -q ' ready$' "$home/trace.log" && break; sleep 1; done
  if [ "$2" = command ]; then
    "$viewer" --command 9
    for _ in $(seq 300); do grep -q ' wizard-closed ' "$home/trace.log" && break; sleep 1; done
  fi
  "$viewer" --command quit
  wait "$pid"
}

# The first start's wizard: each page, a table scan of both tables while it
# runs and once it is done, Finish.
run "shot:$out/wizard-1.png,next,shot:$out/wizard-2.png,next,shot:$out/wizard-3.png,start,wait:5000,\
shot:$out/wizard-3-table-scanning.png,done,shot:$out/wizard-3-table-done.png,finish" first
# The wizard again from its command: a free scan of the lower VHF band while
# it runs and once it is done, and Cancel.
run "next,free,next,start,wait:5000,shot:$out/wizard-3-free-scanning.png,done,shot:$out/wizard-3-free-done.png,cancel" \
  command tv-range=44000000-120000000

# The mosaic over the channels the first start found, nine cells a page.
"$viewer" --screenshot "$out/mosaic.png" mosaic >> "$home/trace.log" 2>&1
rm -rf "$home" "$runtime"
ls "$out"/wizard-*.png "$out"/mosaic.png
