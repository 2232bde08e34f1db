#!/usr/bin/env bash
# A foreign database whose texts hold control bytes: escape sequences that would set the
# terminal's title, leave the alternate screen, clear it, set a scroll region, switch off
# wrapping, switch on insert mode, mouse reporting, keypad and origin modes or the line
# drawing set, reset the terminal or ask it to answer; BEL, BS, CR, LF, TAB, the 8-bit
# CSI 0x9B, every byte 0x00-0x1F and 0x7F. The program must show each of them as its
# character and never let the terminal act on one: on the EDIT screen at every pan
# position, on a Sub-List and on the form (shown and while edited), the frame stays in its
# place and every terminal mode is what it is with a plain database.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
E2E_STDERR="$WORK/stderr"
E2E_ENV="UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"

# A text field of the given capacity holding the bytes (printf escapes), blank-padded and
# counted at its full width, as the program stores texts.
raw_text() {
    printf "\\$(printf '%03o' "$1")"
    printf "$2"
    printf "%$(($1 - $(printf "$2" | wc -c)))s" ''
}
raw_record() {   # number description supplier1 supplier2 comment lastmodified location
    raw_text 16 "$1"
    raw_text 16 "$2"
    raw_text 12 "$3"
    raw_text 12 "$4"
    raw_text 20 "$5"
    printf "$E2E_MONEY_1$E2E_MONEY_2_5"
    e2e_int16 5
    e2e_int16 1
    raw_text 11 "$6"
    raw_text 5 "$7"
}
# The characters the screen shows for the bytes: code page 437's pictures of the control
# range, 0x7F and 0x9B; 0x00 as a blank; blank-padded to the width.
CONTROL_GLYPHS=(" " ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼ ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼)
glyphs() {   # width bytes
    local out="" b n=0
    for b in $(printf "$2" | od -An -v -tu1); do
        if ((b < 32)); then out+="${CONTROL_GLYPHS[b]}"
        elif ((b == 127)); then out+="⌂"
        elif ((b == 155)); then out+="¢"
        else out+="$(printf "\\$(printf '%03o' "$b")")"
        fi
        n=$((n + 1))
    done
    printf '%s%*s' "$out" $(($1 - n)) ''
}

NUMBERS=('\033]2;PWNED\a' '\2332J\233?25l' '\0\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17' 'NORMAL-PART' '\177\033[H\033[J')
DESCRIPTIONS=('\033[?1049l\033[2J' 'A\bB\rC\nD\aE\tF' '\20\21\22\23\24\25\26\27\30\31\32\33\34\35\36\37' 'ORDINARY' '\033]0;TITLE\a')
{
    raw_record "${NUMBERS[0]}" "${DESCRIPTIONS[0]}" '\033(0qqqq' '\033[5;10r' '\033[?7l\033[4h\033[?1000h' ' 1-Mar-2026' '\033c'
    raw_record "${NUMBERS[1]}" "${DESCRIPTIONS[1]}" '\033=\033[?6h' '\033[31;5m' '\033P+q\033\\' '\033[?25h\a' '\177\177'
    raw_record "${NUMBERS[2]}" "${DESCRIPTIONS[2]}" 'X' 'Y' 'Z' ' 1-Mar-2026' 'L'
    raw_record "${NUMBERS[3]}" "${DESCRIPTIONS[3]}" 'ACME' 'BOLTCO' 'PLAIN' ' 1-Mar-2026' 'A1'
    raw_record "${NUMBERS[4]}" "${DESCRIPTIONS[4]}" '\033[6n' '\033[c' '\033[21t\033[?1049h' ' 1-Mar-2026' ''
} >"$WORK/FOREIGN.DB"
raw_record "${NUMBERS[3]}" "${DESCRIPTIONS[3]}" 'ACME' 'BOLTCO' 'PLAIN' ' 1-Mar-2026' 'A1' >"$WORK/PLAIN.DB"
expect_eq "$(e2e_size "$WORK/FOREIGN.DB")" 575 "size of FOREIGN.DB"
foreign_sum="$(md5sum <"$WORK/FOREIGN.DB")"

# What each list row must show: its part number and its description, as characters.
expected_rows=""
for ((i = 0; i < 5; i++)); do
    expected_rows+="$(glyphs 16 "${NUMBERS[i]}")|$(glyphs 16 "${DESCRIPTIONS[i]}")"$'\n'
done
expected_rows="$(LC_ALL=C sort <<<"$expected_rows" | sed '/^$/d')"

# The terminal's modes and title, as tmux keeps them for the pane.
MODES='#{pane_title}|alt #{alternate_on}|wrap #{wrap_flag}|insert #{insert_flag}|origin #{origin_flag}|keypad #{keypad_flag} #{keypad_cursor_flag}|mouse #{mouse_any_flag} #{mouse_standard_flag} #{mouse_button_flag} #{mouse_all_flag}|region #{scroll_region_upper}-#{scroll_region_lower}'
modes() { t display -p -t e2e "$MODES"; }
expect_modes() { expect_eq "$(modes)" "$baseline" "the terminal's modes ($1)"; }

e2e_shell
title_before="$(t display -p -t e2e '#{pane_title}')"

# ---- The modes with a plain database --------------------------------------------------
e2e_run_checked PLAIN
e2e_wait_running
e2e_wait "0001:0001"
sleep 0.3
baseline="$(modes)"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code with the plain database"

# ---- The foreign database ---------------------------------------------------------------
t send-keys -t e2e "clear" Enter
e2e_run_checked FOREIGN
e2e_wait_running
e2e_wait "0005:0003"
sleep 0.3
rows="$(for r in 4 5 6 7 8; do echo "$(e2e_cells $r 3 16)|$(e2e_cells $r 21 16)"; done | LC_ALL=C sort)"
expect_eq "$rows" "$expected_rows" "the part numbers and descriptions on the list"
expect_eq "$(e2e_cells 9 3 16)" "                " "the row after the last part"
e2e_expect_list_frame "EDIT screen"
expect_modes "EDIT screen"
expect_screen " Edit "
e2e_row 1 | grep -qF " F1 Add  F2 Search  F3 CleanUp  F4 Report" || fail "the command bar"
# Every pan position: the suppliers, comments, locations and dates hold sequences too.
heading="$(e2e_row 2)"
for pan in 1 2 3; do
    e2e_keys Right
    e2e_wait_for "the heading after a pan to the right" changed eval '[ "$(e2e_row 2)" != "$heading" ] && echo changed'
    heading="$(e2e_row 2)"
    sleep 0.2
    e2e_expect_list_frame "pan $pan"
    expect_modes "pan $pan"
done
expect_screen "←[?25h•"
e2e_keys C-Left
e2e_wait "Description"

# ---- A Sub-List: the Description search for "[" --------------------------------------------
e2e_keys F2
e2e_wait "Search by Description"
e2e_keys F3
e2e_wait "Enter Search Text"
e2e_keys "[" Enter
e2e_wait " Sub-List "
e2e_wait "0001:0001"
expect_eq "$(e2e_cells 4 3 16)|$(e2e_cells 4 21 16)" "$(glyphs 16 "${NUMBERS[0]}")|$(glyphs 16 "${DESCRIPTIONS[0]}")" "the Sub-List's row"
e2e_expect_list_frame "Sub-List"
expect_modes "Sub-List"
e2e_keys Enter
e2e_wait_gone " Sub-List "
e2e_wait " Edit "

# ---- The form on every part: the texts shown, then the part number edited and left ---------
e2e_keys Home
e2e_wait "0005:0001"
for ((k = 1; k <= 5; k++)); do
    number="$(e2e_cells $((k + 3)) 3 16)"
    description="$(e2e_cells $((k + 3)) 21 16)"
    e2e_keys Enter
    e2e_wait "Storage Loc. :"
    e2e_wait "Adj."
    expect_eq "$(e2e_cells 7 35 16)" "$number" "the form's part number (part $k)"
    expect_eq "$(e2e_cells 8 35 16)" "$description" "the form's description (part $k)"
    e2e_keys PPage
    e2e_wait_gone "Adj."
    expect_eq "$(e2e_cells 7 35 16)" "$number" "the part number being edited (part $k)"
    for r in 2 7 8 9 10 11 12 24; do
        expect_eq "$(e2e_cells $r 80 1)" "$([ $r = 2 ] && echo ╗ || { [ $r = 24 ] && echo ╝ || echo ║; })" "the form's right edge on row $r (part $k)"
    done
    expect_modes "form, part $k"
    # Nothing was changed: F10 asks nothing.
    e2e_keys F10
    e2e_wait_gone "Storage Loc. :"
    expect_no_screen "Save This Item"
    e2e_wait "$(printf '0005:%04d' "$k")"
    ((k < 5)) && { e2e_keys Down; e2e_wait "$(printf '0005:%04d' $((k + 1)))"; }
done

e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_terminal_restored
expect_eq "$(t display -p -t e2e '#{pane_title}')" "$title_before" "the terminal's title"
expect_eq "$(e2e_size "$E2E_STDERR")" 0 "bytes on standard error"
expect_eq "$(md5sum <"$WORK/FOREIGN.DB")" "$foreign_sum" "FOREIGN.DB after the session"
e2e_pass
