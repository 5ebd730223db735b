#!/usr/bin/env bash
# print-cups-test.sh WINE_RUN TEST_EXE CUPS_DIR QUEUE PREFIX
#
# Prints the trend through the system's print dialog onto the cups-pdf queue
# QUEUE of the CUPS server that cups-fixture.sh runs in CUPS_DIR, waits for
# the PDF, makes it a PNG beside the test program (trend_print_cups.png, the
# PDF beside it) and has the test program check the page. Wine runs in a
# prefix of its own (PREFIX, ended at the end), which sees only this server.
set -u

wine_run=$1
exe=$2
cups=$3
queue=$4
prefix=$5
out=$(dirname "$exe")
dpi=150
wait_pdf=120 # seconds

fail() {
    echo "print-cups-test: FAILED: $*" >&2
    exit 1
}

export CUPS_SERVER=$cups/cups.sock
export QUENOR_WINE_PREFIX=${prefix##*/wineprefix-}
export QUENOR_CUPS_QUEUE=$queue
[ "$prefix" = "${wine_run%/*}/wineprefix-$QUENOR_WINE_PREFIX" ] || fail "the prefix $prefix is not one of wine-run's"
trap 'WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1' EXIT

if ! [ -S "$CUPS_SERVER" ] || ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    fail "no CUPS server on $CUPS_SERVER: the fixture trend_cups_start did not start one (see its output)"
fi
lpstat -a "$queue" 2>/dev/null | grep -q accepting || fail "the queue $queue does not accept jobs"
for t in pdftoppm convert; do
    command -v "$t" >/dev/null || fail "$t is missing (install it with ./quenor deps)"
done

rm -f "$cups"/out/*.pdf "$out/trend_print_cups.png" "$out/trend_print_cups.pdf" "$cups/page.ppm"
start=$SECONDS
"$wine_run" "$exe" --gtest_color=no --gtest_filter=TrendPrintCups.PrintsOnTheQueueThroughThePrintDialog ||
    fail "printing through the dialog"
printed=$SECONDS

# The job is done when the queue holds no unfinished job; cups-pdf has
# written the PDF by then.
pdf=
for _ in $(seq 1 $((wait_pdf * 10))); do
    pdf=$(ls "$cups"/out/*.pdf 2>/dev/null | head -n 1)
    if [ -n "$pdf" ] && [ -z "$(lpstat -W not-completed -o "$queue" 2>/dev/null)" ]; then
        break
    fi
    pdf=
    sleep 0.1
done
if [ -z "$pdf" ]; then
    echo "jobs:" >&2
    lpstat -W all -l -o "$queue" >&2
    tail -n 20 "$cups/log/error_log" >&2 2>/dev/null
    fail "no PDF from the queue $queue within $wait_pdf s"
fi
cp "$pdf" "$out/trend_print_cups.pdf"
pdfed=$SECONDS

# Anti-aliasing off: the page's black lines stay black pixels.
pdftoppm -r "$dpi" -aa no -aaVector no -png -singlefile "$pdf" "$out/trend_print_cups" ||
    fail "pdftoppm could not read $pdf"
convert "$out/trend_print_cups.png" -depth 8 "ppm:$cups/page.ppm" || fail "the PNG could not be read back"
echo "print-cups-test: page $out/trend_print_cups.png"

QUENOR_CUPS_PAGE="Z:$cups/page.ppm" QUENOR_CUPS_DPI=$dpi \
    "$wine_run" "$exe" --gtest_color=no --gtest_filter=TrendPrintCups.PageShowsTheFrameCurvesAndMarkers ||
    fail "the page"
echo "print-cups-test: printed in $((printed - start)) s, PDF after $((pdfed - printed)) s more, page checked after $((SECONDS - pdfed)) s more"
