#!/usr/bin/env bash
# Reports as PDF: BRANTOK_PRINTER naming a .pdf file gets the Master Parts File of a few
# hundred parts rendered page for page on A4 (no paper set); --pdf renders a print file
# kept on disk beside it (Letter from PAPERSIZE) or under a name given; --text gives the
# print file as UTF-8 text. The PDF's text is read back with pdftotext and compared with
# the print file line by line, positions and page sizes included.
source "$(dirname "$0")/lib.sh" "$1"
CHECK="python3 $(dirname "$0")/print_check.py"
GOLDEN="$(cd "$(dirname "$0")/../golden" && pwd)"

$CHECK database 300 "$WORK/PARTFILE.DB"
"$(dirname "$BRANTOK")/brantok-print" glyphs >"$WORK/missing" ||
    fail "the print font lacks code page 437 characters: $(tr '\n' ' ' <"$WORK/missing")"

# ---- 1. The printer is a PDF file --------------------------------------------------
echo "an older report" >"$WORK/report.pdf"
E2E_ENV="BRANTOK_PRINTER=$WORK/report.pdf PAPERCONF=$WORK/no-paper-setting" e2e_start
e2e_wait_running
e2e_wait " Edit "
e2e_keys F4
e2e_wait "Create Reports"
e2e_keys Enter
e2e_wait "Press any key to continue" 30
expect_no_screen "Printer"
expect_screen "Total Records Output  : 300"
$CHECK pdf "$WORK/MASTER.LST" "$WORK/report.pdf" a4 || fail "report.pdf is not MASTER.LST on A4"
pdfinfo "$WORK/report.pdf" | grep -q '^Title: *MASTER.LST$' || fail "the PDF is not titled MASTER.LST"
pdffonts "$WORK/report.pdf" | grep -q 'DejaVuSansMono *TrueType.* yes yes yes' ||
    fail "the font is not embedded with its text: $(pdffonts "$WORK/report.pdf")"
e2e_quit_from_reports

# ---- 2. --pdf and --text on print files kept on disk ---------------------------------
cd "$WORK"
PAPERSIZE=letter "$BRANTOK" --pdf MASTER.LST || fail "--pdf MASTER.LST failed"
$CHECK pdf MASTER.LST MASTER.pdf letter || fail "MASTER.pdf is not MASTER.LST on Letter"
PAPERSIZE=a4 "$BRANTOK" --pdf "$GOLDEN/reports_master_55.lst" "$WORK/kept.pdf" || fail "--pdf FILE OUT failed"
$CHECK pdf "$GOLDEN/reports_master_55.lst" kept.pdf a4 || fail "kept.pdf is not the stored print file"
# Started with SIGCHLD ignored (as some parents hand it down): the helper's end is still seen.
python3 -c 'import os, signal, sys; signal.signal(signal.SIGCHLD, signal.SIG_IGN); os.execv(sys.argv[1], sys.argv[1:])' \
    "$BRANTOK" --pdf MASTER.LST "$WORK/unreaped.pdf" 2>err.txt || fail "--pdf with SIGCHLD ignored failed: $(cat err.txt)"
[ -s unreaped.pdf ] || fail "--pdf with SIGCHLD ignored wrote no PDF"
# Names that start with "-" are files like any other.
cp MASTER.LST ./-
"$BRANTOK" --pdf - --title </dev/null >out.txt 2>err.txt || fail "--pdf - --title failed: $(cat err.txt)"
[ -s ./--title ] && [ ! -s out.txt ] || fail "--pdf - --title did not write the file --title"
"$BRANTOK" --pdf - </dev/null >out.txt || fail "--pdf - failed"
[ -s ./-.pdf ] && [ ! -s out.txt ] || fail "--pdf - did not write -.pdf"
rm -f ./- ./-.pdf ./--title
"$BRANTOK" --text MASTER.LST >master.txt || fail "--text failed"
$CHECK text MASTER.LST master.txt || fail "--text"
grep -q "ÉCROU ½ POUCE" master.txt || fail "the accented characters are not in the text"

# Bad use and missing files: a message and a failing exit code, nothing written.
for args in "--pdf" "--pdf NO-SUCH.LST" "--text NO-SUCH.LST" "--text" "--text ." "--pdf ."; do
    # shellcheck disable=SC2086
    if "$BRANTOK" $args >out.txt 2>err.txt; then fail "brantok $args succeeded"; fi
    [ -s err.txt ] || fail "brantok $args said nothing"
done
[ ! -e NO-SUCH.pdf ] || fail "a PDF was written for a missing print file"

# Any name the system allows: one that is not UTF-8, with an escape sequence in it, is
# rendered; when a file is missing the message names it, its control bytes shown as "?".
odd="$(printf 'r\377\033[31m')"
cp MASTER.LST "$odd.LST"
"$BRANTOK" --pdf "$odd.LST" 2>err.txt || fail "--pdf of a name that is not UTF-8: $(cat -v err.txt)"
[ -s "$odd.pdf" ] || fail "no PDF beside the print file with the odd name"
for option in --pdf --text; do
    if "$BRANTOK" "$option" "gone$odd.LST" >out.txt 2>err.txt; then fail "$option of a missing file"; fi
    grep -qF "goner??[31m.LST" err.txt || fail "$option does not name the missing print file: $(cat -v err.txt)"
    LC_ALL=C grep -q "$(printf '[\033\377]')" err.txt && fail "$option wrote control bytes: $(cat -v err.txt)"
done
[ -z "$(ls "$WORK" | grep -F '.XXXXXX' || true)" ] || fail "a temporary file was left"
exit 0
