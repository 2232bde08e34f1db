# Shared helpers for the end-to-end tests: the real program in tmux, 80 x 25.
# A test script sources this file with the program's path as $1:
#   source "$(dirname "$0")/lib.sh" "$1"
# It gets a private tmux server, a fresh working directory ($WORK, the shell's current
# directory) and clean-up on exit.

set -u
BRANTOK="$(realpath "${1:?usage: test_x.sh PATH-TO-BRANTOK}")"
E2E_NAME="$(basename "$0" .sh)"
SOCK="brantok-$$-$E2E_NAME"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/brantok-e2e-XXXXXX")"
E2E_FAILED=0

t() { tmux -L "$SOCK" "$@"; }

# Ends the private tmux server and waits until it is gone, so that a server started
# next cannot meet the old one still shutting down on the same socket.
e2e_kill_server() {
    local pid i
    pid="$(t display-message -p '#{pid}' 2>/dev/null)"
    t kill-server >/dev/null 2>&1
    if [ -n "$pid" ]; then
        for ((i = 0; i < 200; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.02
        done
    fi
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCK"
}

e2e_cleanup() {
    e2e_kill_server
    chmod -R u+rwx "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL [$E2E_NAME]: $*" >&2
    echo "--- screen ---" >&2
    t capture-pane -p -t e2e >&2 2>/dev/null
    E2E_FAILED=1
    exit 1
}

# Starts a plain shell in an 80 x 25 pane; the program is then run from it with e2e_run.
# (No history file: the shell, ended by the clean-up, would write one into $WORK as it goes.)
# Colours are sent as the 16 ANSI colours, which the tests that read colours compare;
# E2E_ENV may set BRANTOK_COLORS otherwise.
e2e_shell() {
    local cols="${1:-80}" rows="${2:-25}"
    t -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" -c "$WORK" \
        "env -i HOME=\"$WORK\" HISTFILE= PATH=\"$PATH\" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 BRANTOK_COLORS=ansi ${E2E_ENV:-} bash --norc --noprofile"
    t set-option -g status off >/dev/null
    t set-option -g default-terminal xterm-256color >/dev/null
    t set-option -s escape-time 0 >/dev/null
    t resize-window -t e2e -x "$cols" -y "$rows" >/dev/null 2>&1
    t send-keys -t e2e "PS1='$ '; clear" Enter
    sleep 0.2
}

# Runs the program with the given arguments; its exit code goes to $WORK/exit-code.
e2e_run() {
    rm -f "$WORK/exit-code"
    local args=""
    for a in "$@"; do args="$args '$a'"; done
    t send-keys -t e2e "\"$BRANTOK\"$args; echo \$? > \"$WORK/exit-code\"" Enter
}

# Starts the shell and the program in one go.
e2e_start() {
    e2e_shell
    e2e_run "$@"
}

# Sends tmux key names or literal text: e2e_keys F2 "abc" Enter
e2e_keys() {
    local k
    for k in "$@"; do
        case "$k" in
            F[0-9]|F1[0-2]|Enter|Escape|Up|Down|Left|Right|Home|End|PPage|NPage|PageUp|PageDown|IC|DC|BSpace|Tab|BTab|C-*|M-*|S-*)
                t send-keys -t e2e "$k" ;;
            *) t send-keys -t e2e -l -- "$k" ;;
        esac
        sleep "${E2E_KEY_DELAY:-0.05}"
    done
}

e2e_screen() { t capture-pane -p -t e2e; }
e2e_screen_colours() { t capture-pane -p -e -t e2e; }
e2e_row() { e2e_screen | sed -n "${1}p"; }

# Waits until the screen shows the text (a grep -F pattern), up to ${2:-10} seconds.
e2e_wait() {
    local text="$1" limit="${2:-10}" i
    for ((i = 0; i < limit * 20; i++)); do
        e2e_screen | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    fail "timed out waiting for: $text"
}

# Waits until the screen no longer shows the text.
e2e_wait_gone() {
    local text="$1" limit="${2:-10}" i
    for ((i = 0; i < limit * 20; i++)); do
        e2e_screen | grep -qF -- "$text" || return 0
        sleep 0.05
    done
    fail "timed out waiting for the screen to lose: $text"
}

# Waits for the program to end and prints its exit code.
e2e_exit_code() {
    local i
    for ((i = 0; i < 200; i++)); do
        if [ -s "$WORK/exit-code" ]; then cat "$WORK/exit-code"; return 0; fi
        sleep 0.05
    done
    fail "the program did not end"
}

# The pid of the program running in the pane: the newest process below the pane's shell
# that runs it (${1:-$BRANTOK}), so that tests running side by side never see each
# other's programs.
e2e_pid() {
    local program="${1:-$BRANTOK}" queue pid children found=""
    queue="$(t display -p -t e2e '#{pane_pid}')"
    while [ -n "$queue" ]; do
        set -- $queue
        pid="$1"; shift; queue="$*"
        children="$(pgrep -P "$pid" | tr '\n' ' ')"
        queue="$queue $children"
        queue="${queue# }"
        if [ "$(tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null | cut -d' ' -f1)" = "$program" ]; then
            found="$pid"
        fi
    done
    echo "$found"
}

expect_eq() { [ "$1" = "$2" ] || fail "${3:-value}: expected '$2', got '$1'"; }
expect_screen() { e2e_screen | grep -qF -- "$1" || fail "screen does not show: $1"; }
expect_no_screen() { ! e2e_screen | grep -qF -- "$1" || fail "screen still shows: $1"; }

# From a finished print window over the report menu: Enter, F10 leaves the menu, F10 the
# EDIT screen; the program must then end with exit code 0.
e2e_quit_from_reports() {
    e2e_keys Enter
    e2e_wait "Create Reports"
    e2e_keys F10
    e2e_wait " Edit "
    e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "exit code"
}
e2e_pass() { echo "1 passed, 0 failed: $E2E_NAME"; exit 0; }
# e2e_skip REASON: the test cannot run here; "SKIPPED: REASON" (quoted by the test
# command's summary) and status 77, which ctest counts as skipped.
e2e_skip() { echo "SKIPPED: $*"; exit 77; }
# e2e_skip_part REASON: a part of the test cannot run here; the rest goes on.
e2e_skip_part() { echo "SKIPPED: $*"; }

# A pane flag of tmux (alternate_on, cursor_flag, wrap_flag, ...) for the e2e pane.
e2e_flag() { t display -p -t e2e "#{$1}"; }

# Waits until a pane flag has the value, up to ${3:-10} seconds.
e2e_wait_flag() {
    local name="$1" value="$2" limit="${3:-10}" i
    for ((i = 0; i < limit * 20; i++)); do
        [ "$(e2e_flag "$name")" = "$value" ] && return 0
        sleep 0.05
    done
    fail "timed out waiting for $name = $value (it is $(e2e_flag "$name"))"
}

# The modes of the pane's terminal, read from outside it: the words of `stty -a`
# for echo, icanon, isig, ixon and icrnl, in that order ("-echo" when off).
e2e_stty() {
    local modes word out=""
    modes="$(stty -a -F "$(e2e_flag pane_tty)" | tr ' ;\n' '\n\n\n')"
    for word in echo icanon isig ixon icrnl; do
        if grep -qx -- "$word" <<<"$modes"; then out="$out $word"; else out="$out -$word"; fi
    done
    echo "${out# }"
}

# Waits until the program runs in the pane with the terminal in raw mode and on the
# alternate screen.
e2e_wait_running() {
    e2e_wait_flag alternate_on 1 "${1:-10}"
    local i
    for ((i = 0; i < 200; i++)); do
        [ "$(e2e_stty)" = "-echo -icanon -isig -ixon -icrnl" ] && return 0
        sleep 0.05
    done
    fail "the terminal is not in raw mode: $(e2e_stty)"
}

# Runs a program in the pane through a plain (non-interactive) shell, so that no job
# control puts the terminal's modes right behind its back; when it has ended, the modes
# it left are in $WORK/stty (as e2e_stty words) and its exit code in $WORK/exit-code.
# e2e_run_checked [-p PROGRAM] ARGS...   (PROGRAM defaults to the one under test)
# With E2E_AS set (for example "setpriv --reuid=nobody ..."), the program is run through it.
e2e_run_checked() {
    local program="$BRANTOK" command
    if [ "${1:-}" = "-p" ]; then program="$2"; shift 2; fi
    command="$(printf '%q' "$program")"
    [ -n "${E2E_AS:-}" ] && command="$E2E_AS $command"
    [ $# -gt 0 ] && command="$command$(printf ' %q' "$@")"
    # With E2E_STDERR set, the program's standard error goes to that file (so that a
    # sanitizer report is caught rather than painted over the screen).
    [ -n "${E2E_STDERR:-}" ] && command="$command 2>>$(printf '%q' "$E2E_STDERR")"
    rm -f "$WORK/exit-code" "$WORK/stty"
    cat > "$WORK/.run-checked.sh" <<EOS
#!/bin/bash
$command
rc=\$?
modes="\$(stty -a | tr ' ;' '\n\n')"
for w in echo icanon isig ixon icrnl; do
    if grep -qx -- "\$w" <<<"\$modes"; then printf '%s ' "\$w"; else printf -- '-%s ' "\$w"; fi
done > $(printf '%q' "$WORK/stty")
echo \$rc > $(printf '%q' "$WORK/exit-code")
EOS
    t send-keys -t e2e "bash $(printf '%q' "$WORK/.run-checked.sh")" Enter
}

# A change refused because the program only looks: waits for its box (with what must not
# be on the screen meanwhile, if given) and dismisses it.
e2e_read_only_refused() {
    e2e_wait "File is READ ONLY !!"
    [ -z "${1:-}" ] || expect_no_screen "$1"
    e2e_keys Enter
    e2e_wait_gone "File is READ ONLY"
}

# A database named on the command line that is not there yet is made only when the box
# "Database NAME NOT Found. Create a NEW Database ? [Y/N]" is answered: this answers Y
# (or the letter given) once the box shows.
e2e_answer_create() {
    e2e_wait "Create a NEW Database ? [Y/N] N"
    e2e_keys "${1:-y}"
}

# Checks that the terminal is as the shell had it: the user's screen (not the alternate
# one), a visible cursor, wrapping at the right edge, and (after e2e_run_checked) echo,
# line editing, signal keys, flow control and CR to LF on, as they were.
expect_terminal_restored() {
    e2e_wait_flag alternate_on 0
    expect_eq "$(e2e_flag cursor_flag)" 1 "cursor visible"
    expect_eq "$(e2e_flag wrap_flag)" 1 "automatic wrap"
    if [ -e "$WORK/stty" ]; then
        expect_eq "$(cat "$WORK/stty")" "echo icanon isig ixon icrnl " "terminal modes left"
    fi
}

# ---- Database records and files, for the flow tests -------------------------------------

# One text field of a record: the length byte, then the text blank-padded to the field's
# capacity. e2e_text CAPACITY TEXT
e2e_text() {
    printf "\\$(printf '%03o' "${#2}")"
    printf "%-${1}s" "$2"
}
# A 16-bit signed number, little-endian.
e2e_int16() { printf "\\$(printf '%03o' $(($1 & 255)))\\$(printf '%03o' $((($1 >> 8) & 255)))"; }
# Six-byte money values, as the bytes of the file's floating-point format.
E2E_MONEY_0='\0\0\0\0\0\0'
E2E_MONEY_0_25='\177\0\0\0\0\0'
E2E_MONEY_0_75='\200\0\0\0\0\100'
E2E_MONEY_1='\201\0\0\0\0\0'
E2E_MONEY_1_5='\201\0\0\0\0\100'
E2E_MONEY_2_5='\202\0\0\0\0\040'
E2E_MONEY_12_5='\204\0\0\0\0\110'
# One 115-byte record on standard output, every text as typed on the form would store it
# (blank-padded to its full width):
# e2e_record NUMBER DESCRIPTION SUPPLIER1 SUPPLIER2 COMMENT COST PRICE QTY MIN LASTMODIFIED LOCATION
# (COST and PRICE as one of the E2E_MONEY_ byte strings; LASTMODIFIED is stored as given.)
e2e_record() {
    e2e_text 16 "$(printf '%-16s' "$1")"
    e2e_text 16 "$(printf '%-16s' "$2")"
    e2e_text 12 "$(printf '%-12s' "$3")"
    e2e_text 12 "$(printf '%-12s' "$4")"
    e2e_text 20 "$(printf '%-20s' "$5")"
    printf "$6"
    printf "$7"
    e2e_int16 "$8"
    e2e_int16 "$9"
    e2e_text 11 "${10}"
    e2e_text 5 "$(printf '%-5s' "${11}")"
}

# Reading a database back: bytes of record N (0-based) of FILE, from OFFSET, SIZE of them.
e2e_rec_bytes() { dd if="$1" bs=1 skip=$(($2 * 115 + $3)) count="$4" 2>/dev/null; }
# The text of a field (its length byte honoured): e2e_rec_text FILE N OFFSET
e2e_rec_text() {
    local len
    len="$(e2e_rec_bytes "$1" "$2" "$3" 1 | od -An -tu1 | tr -d ' ')"
    e2e_rec_bytes "$1" "$2" $(($3 + 1)) "$len"
}
# A 16-bit signed field: e2e_rec_int16 FILE N OFFSET
e2e_rec_int16() { e2e_rec_bytes "$1" "$2" "$3" 2 | od -An -td2 | tr -d ' '; }
# The number of whole records of a database file.
e2e_records() { echo $(($(stat -c %s "$1") / 115)); }
# Offsets of the record's fields.
E2E_AT_NUMBER=0 E2E_AT_DESCRIPTION=17 E2E_AT_SUPPLIER1=34 E2E_AT_SUPPLIER2=47
E2E_AT_COMMENT=60 E2E_AT_COST=81 E2E_AT_PRICE=87 E2E_AT_QTY=93 E2E_AT_MIN=95
E2E_AT_LASTMODIFIED=97 E2E_AT_LOCATION=109

# Waits until a command prints the expected text, up to ${E2E_WAIT_LIMIT:-10} seconds:
# e2e_wait_for WHAT EXPECTED COMMAND ARGS...
# (A saved part is on disk when its confirmation box shows, but that box stays up only for
# its chime, too short to be sure of catching on a busy machine: the file is checked.)
e2e_wait_for() {
    local what="$1" expected="$2" i
    shift 2
    for ((i = 0; i < ${E2E_WAIT_LIMIT:-10} * 20; i++)); do
        [ "$("$@")" = "$expected" ] && return 0
        sleep 0.05
    done
    fail "$what: expected '$expected', got '$("$@")'"
}

# The size of a file in bytes, 0 when it is missing.
e2e_size() { stat -c %s "$1" 2>/dev/null || echo 0; }

# Characters COLUMN to COLUMN+LENGTH-1 of screen row ROW (counted in characters, as the
# screen's glyphs may take several bytes): e2e_cells ROW COLUMN LENGTH
e2e_cells() {
    { e2e_row "$1"; } | LC_ALL=C.UTF-8 sed -E "s/\$/$(printf '%80s' '')/; s/^.{$(($2 - 1))}(.{$3}).*/\\1/"
}

# Checks that the list frame stands where it belongs on every list row (4 to 23): the
# frame at columns 1 and 80 and the divider at column 19, whatever the rows hold.
e2e_expect_list_frame() {
    local rows
    rows="$(e2e_screen | sed -n '4,23p' | LC_ALL=C.UTF-8 sed -E 's/^(.).{17}(.).{60}(.)$/\1\2\3/' | sort -u)"
    expect_eq "$rows" "║│║" "the list frame on rows 4-23${1:+ ($1)}"
    expect_eq "$(e2e_cells 3 1 1)$(e2e_cells 3 19 1)$(e2e_cells 3 80 1)" "╔╤╗" "the frame's top line${1:+ ($1)}"
    expect_eq "$(e2e_cells 24 1 1)$(e2e_cells 24 19 1)$(e2e_cells 24 80 1)" "╚╧╝" "the frame's bottom line${1:+ ($1)}"
}

# Root is not stopped by permission bits: as root, E2E_AS runs the program as nobody
# (the test passes as skipped where setpriv cannot), and BRANTOK becomes a copy of the
# program that nobody may run, in a directory nobody may enter.
e2e_as_nobody() {
    E2E_AS=""
    if [ "$(id -u)" = 0 ]; then
        if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
            E2E_AS="setpriv --reuid=65534 --regid=65534 --clear-groups"
        else
            e2e_skip "running as root without setpriv, permission bits cannot be tested"
        fi
    fi
    chmod 755 "$WORK"
    mkdir -p "$WORK/bin"
    cp "$BRANTOK" "$WORK/bin/brantok"
    chmod 755 "$WORK/bin" "$WORK/bin/brantok"
    BRANTOK="$WORK/bin/brantok"
}
