#!/usr/bin/env bash
# screen (the real one) between the terminal and the program, with COLORTERM=truecolor
# inherited from a terminal that takes direct colour: screen drops 24-bit colour, so the
# program asks, learns from screen's own answer that it runs inside screen, and draws in
# the nearest of the 256 fixed colours, which screen passes on. (Without the answer the
# whole screen would come out grey on black.)
source "$(dirname "$0")/lib.sh" "$1"

command -v screen >/dev/null || e2e_skip "screen is not installed"
cd "$WORK" || fail "no work directory"
DB="$WORK/PARTFILE.DB"
e2e_record ALPHA "FIRST PART" ACME "" "" "$E2E_MONEY_1" "$E2E_MONEY_2_5" 10 1 " 1-Mar-2026" A1 >"$DB"
: >"$WORK/screenrc"

export LC_ALL=C.UTF-8 LANG=C.UTF-8
e2e_shell
t send-keys -t e2e "COLORTERM=truecolor BRANTOK_COLORS= screen -c '$WORK/screenrc' -S e2e-$$ sh -c '\"$BRANTOK\" 2>\"$WORK/err\"; echo \$? > \"$WORK/exit-code\"'" Enter
e2e_wait "0001:0001"
brown_bars() { e2e_screen_colours | sed -n 1p | grep -cF '48;5;130'; }
e2e_wait_for "the command bar's brown in 256 colours" 1 brown_bars
e2e_screen_colours | grep -qE '[34]8;2;' && fail "24-bit colour sent through screen"
e2e_screen_colours | grep -qF '48;5;248' || fail "the list's light grey in 256 colours"
# The help page's key names and its yellow line on light grey, and keys through screen.
e2e_keys F9
e2e_wait "Press any key to return to Previous Screen"
e2e_screen_colours | grep -F "Press any key" | grep -qF '38;5;227' || fail "the help page's yellow in 256 colours"
e2e_keys Enter
e2e_wait_gone "Press any key to return"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_eq "$(e2e_size "$WORK/err")" 0 "bytes on standard error"
e2e_pass
