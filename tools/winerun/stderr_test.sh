#!/bin/bash
# stderr_test.sh WINE-RUN PROGRAM: wine-run closes the output it was given
# when the program ends, although a process that the program started keeps
# the program's standard error (winerun_linger.exe's child, for 20 s).
set -u
runner=$1
program=$2
# The substitution reads until every holder of its pipe has closed it.
out=$("$runner" "$program" 2>&1)
rc=$?
printf '%s\n' "$out"
if [ $rc -ne 0 ] || [[ "$out" != *"parent ended"* ]]; then
    echo "FAIL: the program did not run (exit code $rc)"
    exit 1
fi
if [[ "$out" == *"child ended"* ]]; then
    echo "FAIL: the output stayed open until the lingering child ended"
    exit 1
fi
echo "PASS"
