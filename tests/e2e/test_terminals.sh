#!/usr/bin/env bash
# The program on the terminals users have: a terminal that cannot place the cursor is
# refused before anything is written; without colour (vt100, NO_COLOR) every highlight
# shows in reverse video; a 256-colour terminal gets the fixed colours nearest the PC's
# palette, direct colour exact RGB, BRANTOK_COLORS=ansi the 16 colours; Esc with a digit
# stands for the F-keys; money shows rounded half a cent away from zero.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
DB="$WORK/PARTFILE.DB"
MONEY_1_125='\201\0\0\0\0\020'
MONEY_MINUS_1_125='\201\0\0\0\0\220'
{
    e2e_record ALPHA "FIRST PART" ACME "" "" "$MONEY_1_125" "$MONEY_MINUS_1_125" 10 1 " 1-Mar-2026" A1
    e2e_record BETA "SECOND PART" ACME "" "" "$E2E_MONEY_1" "$E2E_MONEY_2_5" 20 1 " 1-Mar-2026" A2
    e2e_record GAMMA "THIRD PART" ACME "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 30 1 " 1-Mar-2026" A3
} >"$DB"

# Runs the program from the pane's shell with environment settings before it.
run_with() {
    rm -f "$WORK/exit-code"
    t send-keys -t e2e "$1 \"$BRANTOK\" 2>\"$WORK/err\"; echo \$? > \"$WORK/exit-code\"" Enter
}

# The SGR parameters of the screen, one per line.
sgr_params() { e2e_screen_colours | grep -oE $'\e\\[[0-9;]*m' | sed -E $'s/^\e\\[//; s/m$//' | tr ';' '\n'; }

# One character per cell of screen row ROW: R where it shows in reverse video, . elsewhere.
# The capture names only what changes from the cell before, across rows too, so the rows
# above are read for the state the row starts in.
reverse_map() {
    local line out rev=0 i c rest params p n=0
    while IFS= read -r line; do
        n=$((n + 1))
        out=""
        i=0
        while [ "$i" -lt "${#line}" ]; do
            c="${line:i:1}"
            if [ "$c" = $'\e' ]; then
                rest="${line:i+2}"
                params="${rest%%m*}"
                i=$((i + 3 + ${#params}))
                for p in ${params//;/ }; do
                    case "$p" in 0) rev=0 ;; 7) rev=1 ;; 27) rev=0 ;; esac
                done
                [ -z "$params" ] && rev=0
                continue
            fi
            if [ "$rev" = 1 ]; then out+="R"; else out+="."; fi
            i=$((i + 1))
        done
        [ "$n" = "$1" ] && break
    done < <(e2e_screen_colours)
    printf '%-80s\n' "$out" | tr ' ' '.'
}
# Cells COLUMN..COLUMN+LENGTH-1 of the reverse map of ROW.
reverse_cells() { reverse_map "$1" | cut -c"$2-$(($2 + $3 - 1))"; }
all() { printf "%${2}s" "" | tr ' ' "$1"; }

export LC_ALL=C.UTF-8
export LANG=C.UTF-8
e2e_shell
t pipe-pane -o -t e2e "cat >> '$WORK/pane-bytes'"

# ---- No cursor addressing: refused, one line on standard error, nothing written ------
for case in "TERM=dumb|cannot place the cursor" "env -u TERM|TERM is not set" \
            "TERM=no-such-terminal|unknown terminal type"; do
    setting="${case%%|*}"
    : >"$WORK/pane-bytes"
    run_with "$setting"
    code="$(e2e_exit_code)"
    [ "$code" -ne 0 ] || fail "$setting: ran"
    expect_eq "$(wc -l <"$WORK/err" | tr -d ' ')" 1 "$setting: lines on standard error"
    grep -qF "brantok: " "$WORK/err" || fail "$setting: no message"
    grep -qF "${case#*|}" "$WORK/err" || fail "$setting: message: $(cat "$WORK/err")"
    grep -qF $'\e[?1049h' "$WORK/pane-bytes" && fail "$setting: the program wrote to the terminal"
    [ "$(e2e_flag alternate_on)" = 0 ] || fail "$setting: the alternate screen is on"
    [ -e "$DB" ] || fail "$setting: the database went"
    [ -e "$WORK/PARTFILE.LCK" ] && fail "$setting: the lock file was left behind"
done
[ -s "$WORK/pane-bytes" ] || fail "the pane's bytes were not recorded"

# ---- Without colour: highlights in reverse video --------------------------------------
check_without_colour() {
    local what="$1"
    run_with "$2"
    e2e_wait "0003:0002"
    colours="$(sgr_params | grep -vxE '0|1|5|7|22|25|27|39|49' | sort -u | tr '\n' ' ')"
    [ -z "$colours" ] || fail "$what: colour sequences on the screen: $colours"
    # The list: its rows marked, the bar on the second part not.
    expect_eq "$(reverse_cells 4 3 16)" "$(all R 16)" "$what: a list row"
    expect_eq "$(reverse_cells 5 3 16)" "$(all . 16)" "$what: the list bar"
    # The form: the field being edited is marked, the form around it is not.
    e2e_keys F1
    e2e_wait "Storage Loc. :"
    expect_eq "$(reverse_cells 7 35 16)" "$(all R 16)" "$what: the form's field bar"
    expect_eq "$(reverse_cells 7 60 10)" "$(all . 10)" "$what: the form around the field"
    e2e_keys F10
    e2e_wait "0003:0002"
    # A menu: its entries marked, its bar not.
    e2e_keys F4
    e2e_wait "Master Parts"
    expect_eq "$(reverse_cells 11 24 30)" "$(all . 30)" "$what: the menu bar"
    expect_eq "$(reverse_cells 14 24 30)" "$(all R 30)" "$what: a menu entry"
    e2e_keys F10
    e2e_wait_gone "Master Parts"
    e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "$what: exit code"
}
check_without_colour "vt100" "TERM=vt100 BRANTOK_COLORS="
check_without_colour "NO_COLOR" "NO_COLOR=1 BRANTOK_COLORS="

# ---- 256 colours: the fixed colours nearest the PC's palette --------------------------
# The nearest of 16..255 to each of the 16 PC colours (black, blue, green, cyan, red,
# magenta, brown, light grey, then the bright ones).
NEAREST="16 19 34 37 124 127 130 248 240 63 83 87 203 207 227 231"
check_256() {
    local what="$1" indices i
    indices="$(e2e_screen_colours | grep -oE '[34]8;5;[0-9]+' | sed 's/.*;//' | sort -un)"
    [ -n "$indices" ] || fail "$what: no 256-colour sequence"
    for i in $indices; do
        grep -qw "$i" <<<"$NEAREST" || fail "$what: colour $i is none of the PC's"
    done
    e2e_screen_colours | grep -oE $'\e\\[[0-9;]*m' | sed -E $'s/^\e\\[//; s/m$//' |
        grep -vxE '([34]8;5;[0-9]+;?)+|0|' | grep -qE '(^|;)(3[0-7]|4[0-7]|9[0-7])(;|$)' &&
        fail "$what: ANSI colours beside the 256"
    return 0
}
run_with "BRANTOK_COLORS="
e2e_wait "0003:0002"
check_256 "the list"
# The command bar: white and yellow on brown; the frame: white on light grey.
bar="$(e2e_screen_colours | sed -n 1p)"
for colour in '48;5;130' '38;5;231' '38;5;227'; do
    grep -qF "$colour" <<<"$bar" || fail "the command bar in 256 colours: no $colour"
done
# (The capture names only what changes from the cell before, rows included.)
e2e_screen_colours | sed -n 2,3p | grep -qF '48;5;248' || fail "the frame's light grey in 256 colours"
e2e_screen_colours | sed -n 3p | grep -qF '38;5;231' || fail "the frame's white in 256 colours"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
# An error box: its red message, its yellow A and R on light grey.
rm -f "$WORK/exit-code"
t send-keys -t e2e "BRANTOK_COLORS= \"$BRANTOK\" missing/stock; echo \$? > \"$WORK/exit-code\"" Enter
e2e_wait "Path NOT Found"
check_256 "the error box"
e2e_screen_colours | grep -F 'Path NOT Found' | grep -qF '38;5;124' || fail "the error box's red in 256 colours"
choices="$(e2e_screen_colours | grep -F 'bort')"
grep -qF '48;5;248' <<<"$choices" || fail "the error box's light grey in 256 colours"
grep -qF '38;5;227' <<<"$choices" || fail "the error box's yellow A and R in 256 colours"
e2e_keys a
expect_eq "$(e2e_exit_code)" 0 "exit code after Abort"

# ---- Direct colour: exact RGB, from COLORTERM or from the xterm itself ----------------
for setting in "COLORTERM=truecolor" "XTERM_VERSION='XTerm(379)'"; do
    run_with "BRANTOK_COLORS= $setting"
    e2e_wait "0003:0002"
    e2e_screen_colours | sed -n 1p | grep -qF '48;2;170;85;0' || fail "$setting: brown as RGB"
    e2e_screen_colours | grep -qF '48;2;170;170;170' || fail "$setting: light grey as RGB"
    e2e_screen_colours | grep -qE '[34]8;5;' && fail "$setting: 256-colour sequences"
    e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "$setting: exit code"
done

# ---- BRANTOK_COLORS=ansi: the 16 colours, whatever the terminal can do -----------------
run_with "BRANTOK_COLORS=ansi COLORTERM=truecolor"
e2e_wait "0003:0002"
bar="$(e2e_screen_colours | sed -n 1p)"
grep -qE $'\e\\[43m' <<<"$bar" && grep -qE $'\e\\[93m' <<<"$bar" || fail "ansi: the command bar"
e2e_screen_colours | grep -qE '[34]8;[25];' && fail "ansi: 256 or RGB sequences"

# ---- Money, rounded half a cent away from zero ----------------------------------------
expect_eq "$(e2e_cells 4 44 15)" "   1.13   -1.13" "cost and price of 1.125 and -1.125"

# ---- Esc with a digit for the F-keys, on a terminal without them ---------------------
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
run_with "TERM=vt100"
e2e_wait "0003:0002"
t send-keys -t e2e M-1            # Esc 1 at once, as Alt-1 sends it
e2e_wait "Storage Loc. :"
t send-keys -t e2e M-0            # Esc 0: F10 leaves the form
e2e_wait_gone "Storage Loc. :"
e2e_wait "0003:0002"
t send-keys -t e2e M-9            # Esc 9: help
e2e_wait "Press any key to return to Previous Screen"
e2e_keys Enter
e2e_wait_gone "Press any key to return to Previous Screen"
t send-keys -t e2e M-0
expect_eq "$(e2e_exit_code)" 0 "exit code after Esc 0"
# Typed as two keys: ESCDELAY makes room for the digit.
run_with "ESCDELAY=1500"
e2e_wait "0003:0002"
t send-keys -t e2e Escape
sleep 0.3
t send-keys -t e2e 1
e2e_wait "Storage Loc. :"
t send-keys -t e2e Escape
sleep 0.3
t send-keys -t e2e 0
e2e_wait_gone "Storage Loc. :"
t send-keys -t e2e M-0
expect_eq "$(e2e_exit_code)" 0 "exit code after Esc, pause, 0"

e2e_pass
