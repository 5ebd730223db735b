#!/usr/bin/env bash
# cups-fixture.sh start|stop DIR QUEUE
#
# start: runs a CUPS server of its own (configuration, spool, logs and the
# PDF output all under DIR, listening only on the socket DIR/cups.sock) with
# one cups-pdf queue QUEUE, and waits until the queue accepts jobs.
# stop: ends the server that start ran and removes what start put outside
# DIR. The machine's own CUPS server, if any, is neither used nor touched:
# clients reach this one through CUPS_SERVER=DIR/cups.sock.
#
# cups-pdf reads its settings only from /etc/cups: the queue's own file
# /etc/cups/cups-pdf-QUEUE.conf (used for no other queue) sends its output,
# spool and log into DIR, and stop removes it again.
set -u

action=${1:-}
dir=${2:-}
queue=${3:-}
if [ -z "$action" ] || [ -z "$dir" ] || [ -z "$queue" ]; then
    echo "usage: $0 start|stop DIR QUEUE" >&2
    exit 2
fi

conf_pdf=/etc/cups/cups-pdf-$queue.conf
pidfile=$dir/cupsd.pid
sock=$dir/cups.sock

# A start that fails leaves nothing outside DIR.
fail() {
    echo "cups-fixture: $*" >&2
    rm -f "$conf_pdf"
    exit 1
}

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
    local n=$1
    shift
    while [ "$n" -gt 0 ]; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
        n=$((n - 1))
    done
    return 1
}

running() {
    [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

stop_server() {
    if running; then
        local pid
        pid=$(cat "$pidfile")
        kill -TERM "$pid" 2>/dev/null
        if ! wait_for 100 bash -c "! kill -0 $pid"; then
            kill -KILL "$pid" 2>/dev/null
            wait_for 50 bash -c "! kill -0 $pid"
        fi
    fi
    rm -f "$pidfile" "$sock"
}

case "$action" in
stop)
    stop_server
    rm -f "$conf_pdf"
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop DIR QUEUE" >&2
    exit 2
    ;;
esac

missing=
for f in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/bin/lpstat /usr/lib/cups/backend/cups-pdf \
    /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/bin/pdftoppm; do
    [ -e "$f" ] || missing="$missing $f"
done
[ -z "$missing" ] || fail "missing$missing (install them with ./quenor deps)"
[ "$(id -u)" -eq 0 ] || fail "a CUPS server with the cups-pdf backend needs root (it runs the backend as root)"

# A server left by an earlier run that was not stopped.
stop_server
rm -rf "$dir"
mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out" "$dir/pdfspool" ||
    fail "cannot make the folders under $dir"
# The scheduler's filters run as lp and must reach the spool.
chmod 755 "$dir" "$dir/out"

cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
SystemGroup root
User lp
Group lp
EOF
cat >"$dir/etc/cupsd.conf" <<EOF
Listen $sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
# cups-pdf reads this file for the device cups-pdf:/QUEUE only.
cat >"$conf_pdf" <<EOF
Out $dir/out
AnonDirName $dir/out
Spool $dir/pdfspool
Log $dir/log
GSTmp $dir/pdfspool
Grp lp
UserUMask 0022
AnonUMask 0022
EOF

setsid /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
    </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$pidfile"

export CUPS_SERVER=$sock
# Up to 20 s for the scheduler to answer, less if it ends at once.
answered=
for _ in $(seq 1 200); do
    if lpstat -r 2>/dev/null | grep -q 'is running'; then
        answered=1
        break
    fi
    running || break
    sleep 0.1
done
if [ -z "$answered" ]; then
    cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -n 20 >&2
    if running; then
        stop_server
        fail "the CUPS server did not answer on $sock within 20 s (its log above)"
    fi
    stop_server
    fail "the CUPS server ended at its start (its log above)"
fi
if ! lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd; then
    stop_server
    fail "lpadmin could not add the cups-pdf queue $queue"
fi
lpadmin -d "$queue" || fail "lpadmin could not make $queue the default"
if ! wait_for 100 bash -c "lpstat -a '$queue' | grep -q accepting"; then
    lpstat -t >&2
    stop_server
    fail "the queue $queue does not accept jobs"
fi
echo "cups-fixture: CUPS server $(cat "$pidfile") on $sock, queue $queue, PDFs into $dir/out"
