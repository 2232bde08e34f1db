#!/usr/bin/env bash
# Damaged database files through the real program: random bytes with a trailing partial
# record, and records whose length bytes say more than their fields hold. Each one starts,
# lists (the frame in its place at every pan position), opens the form on a part and
# leaves it, prints the Master Parts File and Depleted Stock and shows the information
# screen, with nothing on standard error, exit code 0, and the file exactly as it was.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
PRINTER="$WORK/printer.out"
E2E_STDERR="$WORK/stderr"
E2E_ENV="BRANTOK_PRINTER=$PRINTER UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"

# ---- The files ------------------------------------------------------------------------
# 1. Three good records (the baseline).
{
    e2e_record BOLT-M6 "BOLT M6X20" ACME BOLTCO "KEEP DRY" "$E2E_MONEY_1" "$E2E_MONEY_2_5" 120 50 " 1-Mar-2026" A1
    e2e_record NUT-M6 "NUT M6" BOLTCO ACME "KEEP DRY" "$E2E_MONEY_0" "$E2E_MONEY_1" 3 10 "28-Feb-2026" A2
    e2e_record WASHER-6 "WASHER 6MM" ACME "" "BOX OF 500" "$E2E_MONEY_0_25" "$E2E_MONEY_0_75" 500 100 " 1-Mar-2026" B12
} >"$WORK/GOOD.DB"
# 2. The same records with every length byte at 255 and with 50 bytes of a fourth record
# after them: each text reads as its whole field (all the records hold), the partial
# record is not counted, so lists and print file are those of the good file.
cp "$WORK/GOOD.DB" "$WORK/WIDE.DB"
for ((n = 0; n < 3; n++)); do
    for at in $E2E_AT_NUMBER $E2E_AT_DESCRIPTION $E2E_AT_SUPPLIER1 $E2E_AT_SUPPLIER2 $E2E_AT_COMMENT $E2E_AT_LASTMODIFIED $E2E_AT_LOCATION; do
        printf '\377' | dd of="$WORK/WIDE.DB" bs=1 seek=$((n * 115 + at)) conv=notrunc 2>/dev/null
    done
done
head -c 50 "$WORK/GOOD.DB" >>"$WORK/WIDE.DB"
# 3. Random bytes, the same every run: five records and 37 bytes of a sixth.
seed=20260301
bytes=""
for ((i = 0; i < 5 * 115 + 37; i++)); do
    seed=$(((seed * 1103515245 + 12345) & 0x7fffffff))
    bytes+="\\$(printf '%03o' $(((seed >> 16) & 255)))"
done
printf "$bytes" >"$WORK/RANDOM.DB"
expect_eq "$(e2e_size "$WORK/GOOD.DB")" 345 "size of GOOD.DB"
expect_eq "$(e2e_size "$WORK/WIDE.DB")" 395 "size of WIDE.DB"
expect_eq "$(e2e_size "$WORK/RANDOM.DB")" 612 "size of RANDOM.DB"
cmp -s <(e2e_rec_bytes "$WORK/WIDE.DB" 1 18 16) <(e2e_rec_bytes "$WORK/GOOD.DB" 1 18 16) || fail "WIDE.DB's making"
expect_eq "$(e2e_rec_bytes "$WORK/WIDE.DB" 1 17 1 | od -An -tu1 | tr -d ' ')" 255 "a length byte of WIDE.DB"

# ---- One session over a file ---------------------------------------------------------------
# session NAME RECORDS: every screen of the list, the form, the Master Parts File and the
# information screen; the EDIT screen at each pan position is kept in NAME.pan0 to .pan3,
# the print file in NAME.LST. With a third argument "foreign", the file is one whose
# records all fail (no stock database): it opens to look only, the reason told first.
session() {
    local name="$1" records="$2" foreign="${3:-}" sum pan heading
    sum="$(md5sum <"$WORK/$name.DB")"
    t send-keys -t e2e "clear" Enter
    e2e_run_checked "$name"
    e2e_wait_running
    if [ "$foreign" = foreign ]; then
        e2e_wait "Database Opened to LOOK ONLY"
        expect_screen "This File is NOT a Stock Database"
        e2e_keys Enter
        e2e_wait_gone "LOOK ONLY"
    fi
    e2e_wait "$(printf '%04d:%04d' "$records" $((records / 2 + 1)))"
    heading=""
    for pan in 0 1 2 3; do
        if ((pan > 0)); then
            e2e_keys Right
            e2e_wait_for "the heading after a pan to the right" changed heading_changed "$heading"
        fi
        heading="$(e2e_row 2)"
        e2e_expect_list_frame "$name, pan $pan"
        e2e_screen >"$WORK/$name.pan$pan"
    done
    e2e_keys C-Left
    e2e_wait "Description"
    # The form on the highlighted part, left at once: nothing asked, nothing written.
    e2e_keys Enter
    e2e_wait "Storage Loc. :"
    expect_eq "$(e2e_cells 2 1 1)$(e2e_cells 2 80 1)$(e2e_cells 24 1 1)$(e2e_cells 24 80 1)" "╔╗╚╝" "the form's frame ($name)"
    e2e_keys F10
    e2e_wait_gone "Storage Loc. :"
    expect_no_screen "Save This Item"
    # The Master Parts File, printed.
    rm -f "$WORK/MASTER.LST" "$PRINTER"
    e2e_keys F4
    e2e_wait "Create Reports"
    e2e_keys Enter
    e2e_wait "Press any key to continue"
    expect_screen "Total Records Output  : $records"
    expect_screen "Database Filesize     : $((records * 115))"
    e2e_wait_for "bytes at the printer" "$(e2e_size "$WORK/MASTER.LST")" e2e_size "$PRINTER"
    cmp -s "$WORK/MASTER.LST" "$PRINTER" || fail "the printer did not get MASTER.LST ($name)"
    cp "$WORK/MASTER.LST" "$WORK/$name.LST"
    e2e_keys Enter
    e2e_wait "Create Reports"
    # Depleted Stock: a Sub-List of the damaged rows, printed; or the box saying none.
    rm -f "$PRINTER"
    e2e_keys Down Enter
    e2e_wait_for "the Depleted Stock report" yes shows_either " Sub-List " "NO Depleted Stock Found"
    if e2e_screen | grep -qF " Sub-List "; then
        e2e_expect_list_frame "$name, Depleted Stock"
        e2e_keys F4
        e2e_wait "Press any key to continue"
        e2e_wait_for "bytes at the printer" "$(e2e_size "$WORK/DEPLETED.LST")" e2e_size "$PRINTER"
        cmp -s "$WORK/DEPLETED.LST" "$PRINTER" || fail "the printer did not get DEPLETED.LST ($name)"
        e2e_keys Enter
        e2e_wait_gone "Press any key to continue"
        e2e_keys F10
    else
        e2e_keys Enter
    fi
    e2e_wait "Create Reports"
    e2e_keys F10
    e2e_wait_gone "Create Reports"
    # The information screen.
    e2e_keys F6
    e2e_wait "Corvandel - BRANTOK Inventory Program"
    expect_screen "Database Name  : $name.DB"
    expect_screen "DataBase Size  : $(e2e_size "$WORK/$name.DB") bytes"
    expect_screen "Total Records  : $records"
    e2e_keys Enter
    e2e_wait_gone "Corvandel - BRANTOK Inventory Program"
    e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "exit code ($name)"
    expect_terminal_restored
    expect_eq "$(e2e_size "$E2E_STDERR")" 0 "bytes on standard error ($name)"
    expect_eq "$(md5sum <"$WORK/$name.DB")" "$sum" "$name after the session"
}
shows_either() { e2e_screen | grep -qF -e "$1" -e "$2" && echo yes; }
heading_changed() { [ "$(e2e_row 2)" != "$1" ] && echo changed; }

e2e_shell
session GOOD 3
session WIDE 3 foreign
for pan in 0 1 2 3; do
    cmp -s "$WORK/GOOD.pan$pan" "$WORK/WIDE.pan$pan" ||
        fail "WIDE.DB's list at pan $pan: $(diff "$WORK/GOOD.pan$pan" "$WORK/WIDE.pan$pan" | head -4)"
done
cmp -s "$WORK/GOOD.LST" "$WORK/WIDE.LST" || fail "WIDE.DB's print file differs from GOOD.DB's"
session RANDOM 5 foreign

e2e_pass
