#!/bin/bash
# localtime_test.sh WINE-RUN PROGRAM: a Windows program run through wine-run
# sees the local time that the host sees for the same zone, in the C library
# (localtime) and in Win32 alike: for the runner's default zone, for zones
# that a user or a test names (with and without daylight-saving time), and
# for the host's own zone when the demo asks for it with TZ unset.
set -u
runner=$1
program=$2

# Fixed instants (never the clock): summer and winter; just before and after
# the European change of 2026-03-29 01:00 UTC and the US one of 2026-03-08
# 07:00 UTC; and a day between the two, summer time in New York only.
instants=(1782907200 1768478400 1774744200 1774747800 1772951400 1772955000 1773500000)

# name | TZ given to the runner ("-" unset) | QUENOR_HOST_ZONE | zone the host converts in ("-" its own)
cases=(
    "default|-||Asia/Shanghai"
    "Asia/Shanghai|Asia/Shanghai||Asia/Shanghai"
    "Europe/Berlin|Europe/Berlin||Europe/Berlin"
    "America/New_York|America/New_York||America/New_York"
    "UTC|UTC||UTC"
    "CST-8|CST-8||CST-8"
    "host zone, TZ unset|-|1|-"
)

failed=0
for c in "${cases[@]}"; do
    IFS='|' read -r name tz host zone <<<"$c"
    runner_env=(env -u TZ -u QUENOR_HOST_ZONE)
    [ "$tz" != - ] && runner_env+=("TZ=$tz")
    [ -n "$host" ] && runner_env+=("QUENOR_HOST_ZONE=$host")
    out=$("${runner_env[@]}" "$runner" "$program" "${instants[@]}" 2>&1 | tr -d '\r')
    for t in "${instants[@]}"; do
        if [ "$zone" = - ]; then
            want=$(env -u TZ date -d "@$t" '+%F %T')
        else
            want=$(TZ="$zone" date -d "@$t" '+%F %T')
        fi
        line=$(grep "^$t " <<<"$out")
        if [ "$line" != "$t crt=$want win=$want" ]; then
            echo "FAIL: $name: $t is $want on the host, the program shows: ${line:-nothing}"
            failed=1
        fi
    done
done
if [ $failed -ne 0 ]; then
    printf 'program output of the last case:\n%s\n' "$out"
    exit 1
fi
echo "PASS"
