#!/bin/bash
# run-fuzzer.sh FUZZER WORKDIR SEEDS [libFuzzer args...]
# Runs a libFuzzer target on a fresh working corpus grown from its seeds, so
# that the source tree's seed folder is never written.
set -eu
fuzzer=$1 work=$2 seeds=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
if [ -n "$seeds" ] && [ -d "$seeds" ]; then
    cp -r "$seeds"/. "$work"/
fi
exec "$fuzzer" "$@" "$work"
