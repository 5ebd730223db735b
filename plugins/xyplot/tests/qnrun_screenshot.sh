#!/bin/bash
# qnrun_screenshot.sh WINE_RUN DEMO_DIR WORK_DIR PNG: runs qnrun.exe on a copy
# of the sample installation whose start picture is xyplot.qpic (run it
# under xvfb-run), waits until the picture's load script has filled the XY
# plot, saves the screen as PNG and fails unless xy_dataend was accepted and
# the red curve is on the screen.
set -u
wine_run=$1 demo=$2 work=$3 shot=$4
rm -rf "$work" "$shot"
mkdir -p "$work"
cp -r "$demo"/. "$work"/
sed -i 's/^indexpic=.*/indexpic=xyplot.qpic/' "$work/qnrun.ini"
journal="$work/journal.txt"
export QUENOR_WINE_DISPLAY=1 QNRUNCTRL_JOURNAL="$journal"
"$wine_run" "$work/qnrun.exe" >/dev/null 2>&1 &
pid=$!
# xy_dataend is the script's last call; the first start of a display prefix
# takes longer.
for _ in $(seq 1 1200); do
    grep -aq "PLUG_CALL item=1 iface=2" "$journal" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
# The curve is drawn after the call that ends the data: look at the screen
# until it shows the curve or the deadline passes.
red=0
for _ in $(seq 1 100); do
    import -window root "$shot"
    red=$(convert "$shot" -fill black +opaque "rgb(255,0,0)" -fill white -opaque "rgb(255,0,0)" \
          -format "%[fx:round(mean*w*h)]" info:)
    [ "${red:-0}" -ge 100 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if ! grep -aq "PLUG_CALL item=1 iface=2 args= return=1" "$journal"; then
    echo "xy_dataend was not accepted; journal:"
    cat "$journal"
    exit 1
fi
echo "screenshot $shot: $red red pixels"
[ "${red:-0}" -ge 100 ]
