#!/usr/bin/env bash
# The keys of a real terminal reach the program as the right KeyCodes: tmux's own key
# sequences (xterm style) and the raw forms of the Linux console, rxvt and PuTTY, sent
# through the key viewer brantok-keys, which uses the program's terminal and decoder.
source "$(dirname "$0")/lib.sh" "$1"

KEYS="${BRANTOK_KEYS:-$(dirname "$BRANTOK")/brantok-keys}"
[ -x "$KEYS" ] || fail "no key viewer at $KEYS"
KEYS="$(realpath "$KEYS")"

count=0
# send_and_expect KIND SEND EXPECTED: KIND is "key" (tmux key names, space-separated),
# "hex" (raw bytes) or "text"; EXPECTED is the KeyCode of the line the viewer shows
# next. Keys that give no KeyCode are followed by "a" and expect 97. KIND "next" sends
# nothing and expects the line after (the second key of something sent as two).
send_and_expect() {
    local kind="$1" send="$2" expected="$3" line
    case "$kind" in
        key) t send-keys -t e2e $send ;;
        hex) t send-keys -t e2e -H $send ;;
        text) t send-keys -t e2e -l "$send" ;;
        next) ;;
    esac
    count=$((count + 1))
    e2e_wait "#$count "
    line="$(e2e_screen | grep -F "#$count ")"
    grep -qE "^#$count +KeyCode $expected " <<<"$line" ||
        fail "$kind '$send': expected KeyCode $expected, the viewer shows: $line"
}

e2e_shell
e2e_run_checked -p "$KEYS"
e2e_wait "brantok-keys"
e2e_wait_running

while IFS='|' read -r kind send expected; do
    [ -z "$kind" ] && continue
    send_and_expect "$kind" "$send" "$expected"
done <<'CASES'
key|F1|187
key|F2|188
key|F3|189
key|F4|190
key|F5|191
key|F6|192
key|F7|193
key|F8|194
key|F9|195
key|F10|196
key|Up|200
key|Down|208
key|Left|203
key|Right|205
key|Home|199
key|End|207
key|PPage|201
key|NPage|209
key|IC|210
key|DC|211
key|C-Left|243
key|C-Right|244
key|C-Home|247
key|C-End|245
key|C-NPage|246
key|S-F1|212
key|C-F1|222
key|M-F1|232
key|S-F10|221
key|M-x|27
next||120
key|M-a|27
next||97
key|Escape Enter|27
next||13
key|BTab|143
key|Enter|13
key|BSpace|8
key|Tab|9
key|C-c|3
key|C-z|26
key|C-s|19
key|F11 a|97
key|C-PPage a|97
hex|1b 5b 5b 41|187
hex|1b 5b 5b 45|191
hex|1b 5b 31 31 7e|187
hex|1b 5b 31 34 7e|190
hex|1b 5b 37 7e|199
hex|1b 5b 38 7e|207
hex|1b 4f 64|243
hex|1b 4f 63|244
hex|1b 4f 41|200
hex|1b 4f 48|199
hex|1b 5b 48|199
hex|1b 5b 46|207
hex|1b 5b 31 7e|199
hex|1b 5b 34 7e|207
hex|7f|8
hex|08|8
hex|1b 5b 39 39 7e 61|97
hex|1b 5b 3f 31 3b 32 63 61|97
text|é|130
text|█|219
CASES

# A lone Esc is key 27 once nothing follows it.
t send-keys -t e2e Escape
sleep 0.3
count=$((count + 1))
e2e_wait "#$count "
e2e_screen | grep -qE "^#$count +KeyCode 27 " || fail "a lone Esc is not 27: $(e2e_screen | grep -F "#$count ")"

t send-keys -t e2e q
expect_eq "$(e2e_exit_code)" 0 "exit code of the key viewer"
expect_terminal_restored

# ESCDELAY lengthens the wait: Esc and a digit typed within it are the function key;
# Esc and any other key typed within it are the Esc, then that key.
t send-keys -t e2e "export ESCDELAY=3000" Enter
e2e_run_checked -p "$KEYS"
e2e_wait "brantok-keys"
e2e_wait_running
count=0
t send-keys -t e2e Escape
sleep 0.3
send_and_expect text 1 187
t send-keys -t e2e Escape
sleep 0.3
send_and_expect text x 27
send_and_expect next "" 120
send_and_expect key F10 196
t send-keys -t e2e F10
expect_eq "$(e2e_exit_code)" 0 "exit code after F10 twice"
expect_terminal_restored

# In the program: Esc and Enter arriving together are both acted on; the Enter opens
# the highlighted part on the form.
e2e_record SPR-10 "SPRING 10MM" "" "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 4 0 " 1-Mar-2026" "" > "$WORK/PARTFILE.DB"
e2e_run_checked
e2e_wait "SPR-10"
t send-keys -t e2e Escape Enter
e2e_wait "Part Number  : SPR-10"
t send-keys -t e2e F10
e2e_wait_gone "Part Number  :"
t send-keys -t e2e F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the program"

e2e_pass
