#!/usr/bin/env bash
# Shelf labels (--labels): for parts with numbers of every kind, each layout's PDF is read
# back label by label (page size, every barcode decoded from its label's rectangle at
# 300 dpi, and at 150 dpi up to 10 characters on the sheets, every word inside its
# label); the default layout follows the paper size; parts are chosen by name (as the
# form takes them), by location or all that are not marked deleted; missing and deleted
# parts are told; --skip, an empty database, the spooler with the roll's media size, a
# printer command, and destinations that cannot take labels.
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh" "$1"
source "$HERE/private_cups.sh"
CHECK="python3 $HERE/label_check.py"
cd "$WORK"
unset BRANTOK_PRINTER CUPS_SERVER
export PAPERCONF="$WORK/no-paper-setting"

$CHECK database PARTFILE.DB
labels() { "$BRANTOK" --labels "$@" >out.txt 2>err.txt; }
check() { $CHECK check "$@" 2>>faults.txt || fail "$1: $(cat faults.txt)"; }

# ---- 1. Every layout: barcodes decode, texts inside their labels -----------------------
for layout in a4 letter roll; do
    BRANTOK_PRINTER="$WORK/$layout.pdf" labels --layout "$layout" || fail "--layout $layout: $(cat err.txt)"
    [ ! -s out.txt ] || fail "--labels wrote on standard output: $(cat out.txt)"
    check "$layout.pdf" "$layout" 300 0
    pdfinfo "$layout.pdf" | grep -q '^Title: *labels$' || fail "$layout.pdf is not titled labels"
done
check a4.pdf a4 150 0 --decode-upto 10
check letter.pdf letter 150 0 --decode-upto 10

# ---- 2. The default layout follows the paper size ----------------------------------------
for paper in letter a4 a5; do
    expected=$([ "$paper" = letter ] && echo letter || echo a4)
    PAPERSIZE=$paper BRANTOK_PRINTER="$WORK/paper.pdf" labels || fail "PAPERSIZE=$paper: $(cat err.txt)"
    check paper.pdf "$expected" 300 0
done

# ---- 3. Parts by name and by location; missing and deleted parts -------------------------
export BRANTOK_PRINTER="$WORK/some.pdf"
if labels PARTFILE 'x9y8z7w6v5' ' bolt-m6' NO-SUCH old-part 'mÜller½'; then fail "a missing part gave status 0"; fi
expect_eq "$(cat err.txt)" "brantok: part NO-SUCH is not on file: no label
brantok: part old-part is marked deleted: no label" "the missing parts' lines"
check some.pdf a4 300 0 --parts 'BOLT-M6,MÜLLER½,X9Y8Z7W6V5'
labels --location ' a12' PARTFILE || fail "--location: $(cat err.txt)"
check some.pdf a4 300 0 --parts 'BOLT-M6,MÜLLER½,X9Y8Z7W6V5'
rm -f some.pdf
if labels --location Z99; then fail "a location with no parts gave status 0"; fi
grep -q "no part at location Z99" err.txt || fail "no word of an empty location: $(cat err.txt)"
[ ! -e some.pdf ] || fail "an empty selection printed a sheet"
# A name longer than any part number names no part (not the part it begins with).
if labels PARTFILE ABCDEFGHIJ1234567; then fail "a name of 17 characters gave status 0"; fi
expect_eq "$(head -1 err.txt)" "brantok: part ABCDEFGHIJ1234567 is not on file: no label" "a name too long"
# A location text with a character code page 437 lacks is no location (not the text
# before that character).
if labels --location 'A1€'; then fail "a location with a character code page 437 lacks gave status 0"; fi
grep -q "no part at location A1€" err.txt || fail "a location with a foreign character: $(cat err.txt)"
[ ! -e some.pdf ] || fail "a name or location that holds no part printed a sheet"

# ---- 4. --skip: the first places of the first sheet stay empty ---------------------------
labels --skip 20 --layout a4 || fail "--skip 20: $(cat err.txt)"
check some.pdf a4 300 20
for args in "--skip 24 --layout a4" "--skip 30 --layout letter" "--skip 1 --layout roll" "--skip -1" "--skip x"; do
    # shellcheck disable=SC2086
    labels $args
    expect_eq "$?" 2 "the exit status of $args"
    [ -s err.txt ] || fail "$args said nothing"
done
# An empty operand is refused as a wrong one is, not taken for no option at all.
for option in --skip --layout; do
    labels "$option" ""
    expect_eq "$?" 2 "the exit status of an empty $option"
    [ -s err.txt ] || fail "an empty $option said nothing"
done
PAPERSIZE=letter labels --skip 30
grep -q "a letter page has 30 labels, so 0 to 29 can be skipped" err.txt || fail "--skip past a Letter sheet: $(cat err.txt)"

# ---- 5. Bad use and an empty database: a message, nothing printed ------------------------
rm -f some.pdf
: >EMPTY.DB
for args in "EMPTY" "NO-SUCH-DB" "--layout b5" "--location" "--location A12 PARTFILE BOLT-M6" "--odd"; do
    # shellcheck disable=SC2086
    if labels $args; then fail "--labels $args succeeded"; fi
    [ -s err.txt ] || fail "--labels $args said nothing"
    [ ! -e some.pdf ] || fail "--labels $args printed"
done
[ ! -e NO-SUCH-DB.DB ] || fail "--labels created a database"
BRANTOK_PRINTER="$WORK/printout.prn" labels && fail "labels went to a print file"
grep -q "labels are PDF" err.txt || fail "a print file as the printer: $(cat err.txt)"
[ ! -e printout.prn ] || fail "labels were written into a print file"
BRANTOK_PRINTER="" labels && fail "labels went to no printer"
[ -s err.txt ] || fail "an empty BRANTOK_PRINTER said nothing"

# ---- 6. A printer command gets the PDF ------------------------------------------------------
BRANTOK_PRINTER="|tee $WORK/piped.pdf" labels --layout letter || fail "a printer command: $(cat err.txt)"
check piped.pdf letter 300 0
BRANTOK_PRINTER="|false" labels && fail "a failing printer command gave status 0"
grep -q "the printer command false failed" err.txt || fail "a failing command: $(cat err.txt)"

# ---- 7. The spooler: the roll's labels at their own media size --------------------------
unset BRANTOK_PRINTER
cups_start
CUPS_SERVER="$CUPS_ADDRESS" labels --layout roll || fail "the spooler: $(cat err.txt)"
check "$WORK/cups/out/job" roll 300 0
grep -q "media=Custom.62x29mm" "$WORK/cups/out/options" ||
    fail "the job's media is not the roll's: $(cat "$WORK/cups/out/options")"
grep -Eq "(print-scaling=none|fit-to-page=false)" "$WORK/cups/out/options" ||
    fail "the job may be scaled: $(cat "$WORK/cups/out/options")"
cupsreject -h "$CUPS_ADDRESS" keep
CUPS_SERVER="$CUPS_ADDRESS" labels && fail "a refused job gave status 0"
grep -q "no labels printed" err.txt || fail "a refused job: $(cat err.txt)"
exit 0
