#!/usr/bin/env bash
# Texts that begin as formulas do ("=", "+", "-", "@") and texts that really begin with
# an apostrophe: --export writes them with an apostrophe in front, numbers as they are
# (a negative quantity stays -5); the spreadsheet opens the file with no formula in it;
# --import of the export gives back every record byte for byte; the journal keeps the
# escape and --history shows the texts without it.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
HERE="$(cd "$(dirname "$0")" && pwd)"

python3 - "$HERE" <<'PY' || fail "making the database"
import sys
sys.path.insert(0, sys.argv[1])
import partfile
texts = ["=1+1", "+2", "-3", "@SUM(A1)", "'QUOTED", "''TWO", "=HYPERLINK(X)", "PLAIN"]
out = bytearray()
for i, t in enumerate(texts):
    out += partfile.record_bytes({"Part Number": "P%d%s" % (i, t[:4]) if i % 2 else t[:16],
                                  "Description": t, "Supplier #1": t[:12], "Comment": t,
                                  "Location": t[:5], "Qty": -5 if t == "PLAIN" else 5, "Min Qty": 2,
                                  "Last Modified": " 1-Mar-2026"})
open("STOCK.DB", "wb").write(out)
PY
"$BRANTOK" --export stock >stock.csv 2>err.txt || fail "--export: $(cat err.txt)"
grep -qF "'=1+1,'=1+1,'=1+1,,'=1+1,'=1+1,5,2,0,0, 1-Mar-2026," stock.csv ||
    fail "the escaped texts and the plain numbers: $(cat -v stock.csv)"
grep -qF "'''TWO" stock.csv || fail "a text beginning with an apostrophe: $(cat -v stock.csv)"
grep -qF "P7PLAI,PLAIN,PLAIN,,PLAIN,PLAIN,-5," stock.csv || fail "a plain text or a negative quantity was changed: $(cat -v stock.csv)"

# Back in exactly: the export of the imported parts is the export they came from (the
# import takes no negative quantity, so the part that has one stays out).
grep -v P7PLAI stock.csv >back.csv
"$BRANTOK" --import back.csv copy >out.txt 2>err.txt || fail "--import: $(cat err.txt)"
"$BRANTOK" --export copy >copy.csv 2>err.txt || fail "--export of the copy: $(cat err.txt)"
cmp -s back.csv copy.csv || fail "the imported texts differ: $(diff back.csv copy.csv | cat -v)"

# The journal keeps the escape; the history shows the texts as they are.
grep -qF "import,'=1+1,Description,,'=1+1" COPY.JNL || fail "the journal's line: $(cat -v COPY.JNL)"
"$BRANTOK" --history copy "=1+1" >history.txt 2>err.txt || fail "--history: $(cat err.txt)"
grep -qE "import +=1\+1 +Description +=1\+1$" history.txt || fail "the history: $(cat history.txt)"
grep -qF "'" history.txt && fail "the history shows the escape: $(cat history.txt)"
grep -qE "import +P5''TW +Description +''TWO$" <("$BRANTOK" --history copy "p5''tw") ||
    fail "a text beginning with an apostrophe in the history"

# The spreadsheet the machine has opens the export with no formula in it.
if ! command -v soffice >/dev/null; then
    e2e_skip_part "no spreadsheet (soffice) to open the export with"
    e2e_pass
fi
HOME="$WORK" timeout 180 soffice --headless --norestore --convert-to ods --outdir ods stock.csv >lo.txt 2>&1 ||
    fail "the spreadsheet did not open the export: $(cat lo.txt)"
python3 - ods/stock.ods <<'PY' || fail "the spreadsheet's cells"
import re, sys, zipfile, html
content = zipfile.ZipFile(sys.argv[1]).read("content.xml").decode()
assert "table:formula" not in content, "a cell was taken as a formula"
cells = [html.unescape(c) for c in re.findall(r"<text:p>(.*?)</text:p>", content)]
for text in ["'=1+1", "'+2", "'-3", "'@SUM(A1)", "''QUOTED", "'''TWO", "PLAIN"]:
    assert text in cells, (text, cells[:40])
quantities = re.findall(r'office:value-type="float" office:value="(-?\d+)"', content)
assert quantities.count("5") == 7 and quantities.count("-5") == 1, quantities
PY
e2e_pass
