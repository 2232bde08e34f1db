#!/usr/bin/env bash
# --export and --import from the command line, no terminal: a database made here from
# records is exported and imported into an empty one, which then holds the same parts;
# a semicolon file with a byte-order mark and decimal commas is read; a file with one
# bad line of each kind writes nothing and names each line; a linked database stays
# linked and its journal lies beside the real file.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
HERE="$(cd "$(dirname "$0")" && pwd)"

# ---- Export, then import into an empty database: the same parts ------------------------
python3 - "$HERE" <<'PY' || fail "making the database"
import random, sys
sys.path.insert(0, sys.argv[1])
import partfile
r = random.Random(5)
chars = "ABCXYZ0123-/. ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"
def t(n):
    return "".join(r.choice(chars) for _ in range(r.randint(0, n))).rstrip(" ")
out = bytearray()
for i in range(200):
    part = {"Part Number": "P%04d-%s" % (i, t(6)), "Description": t(16), "Supplier #1": t(12),
            "Supplier #2": t(12), "Comment": t(20), "Location": t(5),
            "Qty": r.randint(0, 9999), "Min Qty": r.randint(0, 9999),
            "Cost": r.choice([0.0, 0.01, 9999.99, r.randint(0, 999999) / 100, r.uniform(0, 9999.99)]),
            "Price": r.uniform(0, 9999.99),
            "Last Modified": "<D>" if i % 11 == 0 else "%2d-Mar-2026" % (1 + i % 28)}
    out += partfile.record_bytes(part)
open("STOCK.DB", "wb").write(out)
PY
cp STOCK.DB stock-before.db
"$BRANTOK" --export stock >stock.csv 2>err.txt || fail "--export: $(cat err.txt)"
cmp -s STOCK.DB stock-before.db || fail "--export changed the database"
[ -e STOCK.JNL ] && fail "--export wrote a journal"
"$BRANTOK" --import stock.csv copy >out.txt 2>err.txt || fail "--import: $(cat err.txt)"
expect_eq "$(cat out.txt)" "added 200, changed 0" "the import's report"
python3 - STOCK.DB COPY.DB "$HERE" <<'PY' || fail "the imported parts differ"
import sys
sys.path.insert(0, sys.argv[3])
import partfile
key = lambda p: p["Part Number"].encode("cp437")
a = sorted(partfile.records(sys.argv[1]), key=key)
b = sorted(partfile.records(sys.argv[2]), key=key)
assert len(a) == len(b) == 200
for x, y in zip(a, b):
    assert x == y, (x, y)
PY
# The import's journal: one add line or more per part, every one named import.
python3 - COPY.JNL <<'PY' || fail "the import's journal"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))[1:]
assert {r[2] for r in rows} == {"import"}
assert len({r[3] for r in rows}) == 200
PY

# The same file again changes nothing: the database is left as it is, not replaced.
inode="$(stat -c %i COPY.DB)"
"$BRANTOK" --import stock.csv copy >out.txt 2>err.txt || fail "the second import: $(cat err.txt)"
expect_eq "$(cat out.txt)" "added 0, changed 0" "the second import's report"
expect_eq "$(stat -c %i COPY.DB)" "$inode" "the database after an import that changes nothing"

# No copy left beside the databases (the lock companion of an imported one stays).
ls | grep -i '\.tmp$' && fail "left beside the database: $(ls)"

# ---- A semicolon file with a byte-order mark and decimal commas -------------------------
printf '\xef\xbb\xbfPart Number;Qty;Price;Description\r\nnew-1;5;"12,75";"semi; colon"\r\nP0001-X;1;0,5;\r\n' >semi.csv
"$BRANTOK" --import semi.csv semi >out.txt 2>err.txt || fail "semicolon import: $(cat err.txt)"
expect_eq "$(cat out.txt)" "added 2, changed 0" "semicolon import"
"$BRANTOK" --export semi >semi-out.csv
grep -qF 'NEW-1,SEMI; COLON,,,,,5,0,0,12.75,' semi-out.csv || fail "semicolon import: $(cat semi-out.csv)"

# ---- One bad line of each kind: nothing written, each line named -----------------------
cp COPY.DB copy-before.db
cp COPY.JNL copy-before.jnl
{
    printf 'Part Number,Description,Qty,Cost,Comment\n'
    printf 'ok-1,fine,1,1.00,\n'
    printf 'long-1,DESCRIPTION TOO LONG,1,1,\n'
    printf 'euro-1,x,1,1,costs \xe2\x82\xac\n'
    printf 'nan-1,x,lots,1,\n'
    printf 'big-1,x,1,10000,\n'
    printf 'ok-1,again,1,1,\n'
} >bad.csv
"$BRANTOK" --import bad.csv copy >out.txt 2>err.txt
expect_eq "$?" 1 "exit status of a faulty import"
[ -s out.txt ] && fail "a faulty import reported: $(cat out.txt)"
for line in "line 3, Description" "line 4, Comment" "line 5, Qty" "line 6, Cost" "line 7, Part Number"; do
    grep -qF "bad.csv: $line:" err.txt || fail "no report of $line: $(cat err.txt)"
done
cmp -s COPY.DB copy-before.db || fail "a faulty import changed the database"
cmp -s COPY.JNL copy-before.jnl || fail "a faulty import wrote to the journal"
# Too many parts for the database.
python3 -c "
print('Part Number')
for i in range(3001): print('N%05d' % i)" >many.csv
"$BRANTOK" --import many.csv many 2>err.txt && fail "3001 parts imported"
grep -qF 'line 3002, Part Number: more parts than the database holds (3000)' err.txt || fail "too many parts: $(cat err.txt)"
[ -s MANY.DB ] && fail "a refused import wrote parts"

# ---- A linked database stays linked; the journal lies beside the real file -------------
mkdir real
ln -s real/LINKED.DB LINKED.DB
: >real/LINKED.DB
"$BRANTOK" --import semi.csv linked >/dev/null 2>err.txt || fail "import through a link: $(cat err.txt)"
[ -L LINKED.DB ] || fail "the link was replaced"
expect_eq "$(e2e_records real/LINKED.DB)" 2 "parts in the linked database"
[ -s real/LINKED.JNL ] || fail "no journal beside the real file"
[ -e LINKED.JNL ] && fail "a journal beside the link"
"$BRANTOK" --history linked new-1 | grep -q 'import  NEW-1' || fail "history through the link"
# A link to a database not made yet: the import makes it where the link points.
ln -s real/LATER.DB LATER.DB
"$BRANTOK" --import semi.csv later >/dev/null 2>err.txt || fail "import through a link to no file: $(cat err.txt)"
[ -L LATER.DB ] || fail "the link to no file was replaced"
expect_eq "$(e2e_records real/LATER.DB)" 2 "parts in the database made through the link"
[ -s real/LATER.JNL ] || fail "no journal beside the file made through the link"
ls | grep -qi '^later\.\(jnl\|lck\|tmp\)$' && fail "beside the link: $(ls)"

# ---- A journal planted as a link is not written through --------------------------------
echo "the user's own file" >victim
ln -s victim PLANTED.JNL
"$BRANTOK" --import semi.csv planted >out.txt 2>err.txt
expect_eq "$?" 3 "exit status of an import whose journal is a link"
expect_eq "$(cat out.txt)" "added 2, changed 0" "the import stands"
grep -qF 'PLANTED.JNL: File Access Denied' err.txt || fail "the journal's refusal: $(cat err.txt)"
expect_eq "$(cat victim)" "the user's own file" "the link's target"

# ---- A full disk when the journal is written: the import stands, exit status 3 ----------
if command -v strace >/dev/null; then
    printf 'Part Number\nfull-1\n' >full.csv
    # (LeakSanitizer cannot run under ptrace.)
    ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -P "$WORK/FULL.JNL" -e trace=write,pwrite64 -e inject=write,pwrite64:error=ENOSPC \
        "$BRANTOK" --import full.csv full >out.txt 2>err.txt
    expect_eq "$?" 3 "exit status with the journal's disk full"
    expect_eq "$(cat out.txt)" "added 1, changed 0" "the import on a full disk"
    grep -qF 'FULL.JNL: Disk Write Error' err.txt || fail "the journal's failure: $(cat err.txt)"
    expect_eq "$(e2e_records FULL.DB)" 1 "parts imported on a full disk"
    # The next write gives the journal, left empty, its header.
    printf 'Part Number\nfull-2\n' >full.csv
    "$BRANTOK" --import full.csv full >/dev/null || fail "the import after the full disk"
    expect_eq "$(head -1 FULL.JNL | tr -d '\r')" "time,user,action,part,field,old,new" "the journal's header"
    # The journal's lines written, but its commit failing (twice: it is tried again):
    # exit status 4, the lines in the file.
    printf 'Part Number\ncommit-1\n' >commit.csv
    ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -P "$WORK/COMMIT.JNL" -e trace=fsync -e inject=fsync:error=EIO \
        "$BRANTOK" --import commit.csv commit >out.txt 2>err.txt
    expect_eq "$?" 4 "exit status with the journal's commit failing"
    grep -qF 'COMMIT.JNL: Journal NOT Committed' err.txt || fail "the journal's commit failure: $(cat err.txt)"
    grep -qF ',import,COMMIT-1,Part Number,,COMMIT-1' COMMIT.JNL || fail "the lines of an uncommitted journal"
else
    echo "strace missing: the journal's full disk is not tried"
fi

# ---- A database the user may not write is not replaced --------------------------------
# In a directory the user may write, the import's copy could take its place and the
# database would be theirs. Root is not stopped by permission bits: run as nobody.
if [ "$(id -u)" != 0 ]; then
    as=""
elif command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    as="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
    as="skip"
fi
if [ "$as" != skip ]; then
    mkdir shared && chmod 777 shared && chmod 755 "$WORK"
    cp semi.csv shared/theirs.csv && chmod 644 shared/theirs.csv
    cp COPY.DB shared/THEIRS.DB && chmod 444 shared/THEIRS.DB
    before="$(stat -c '%a %u %g %i' shared/THEIRS.DB) $(md5sum <shared/THEIRS.DB)"
    $as "$BRANTOK" --import shared/theirs.csv shared/theirs >out.txt 2>err.txt
    expect_eq "$?" 1 "exit status of an import into a database the user may not write"
    grep -qF 'THEIRS.DB: File Access Denied; nothing imported' err.txt || fail "the refusal: $(cat err.txt)"
    expect_eq "$(stat -c '%a %u %g %i' shared/THEIRS.DB) $(md5sum <shared/THEIRS.DB)" "$before" \
        "the database the user may not write"
    ls shared | grep -qi '\.\(tmp\|jnl\)$' && fail "left beside the database: $(ls shared)"
else
    e2e_skip_part "an import into a database the user may not write: running as root without setpriv"
fi

# ---- A file that is not there -----------------------------------------------------------
"$BRANTOK" --import nosuch.csv 2>err.txt && fail "import of a missing file"
grep -qF 'nosuch.csv' err.txt || fail "no message naming the missing file"
"$BRANTOK" --export nosuch 2>err.txt && fail "export of a missing database"
grep -qF 'NOSUCH.DB' err.txt || fail "no message naming the missing database: $(cat err.txt)"
e2e_pass
