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

e2e_cleanup() {
    t kill-server >/dev/null 2>&1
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
e2e_shell() {
    local cols="${1:-80}" rows="${2:-25}"
    t -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" -c "$WORK" \
        "env -i HOME=\"$WORK\" PATH=\"$PATH\" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 ${E2E_ENV:-} bash --norc --noprofile"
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
            *) t send-keys -t e2e -l "$k" ;;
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

# The pid of the program running in the pane.
e2e_pid() { pgrep -n -f "^$BRANTOK" ; }

expect_eq() { [ "$1" = "$2" ] || fail "${3:-value}: expected '$2', got '$1'"; }
expect_screen() { e2e_screen | grep -qF -- "$1" || fail "screen does not show: $1"; }
expect_no_screen() { ! e2e_screen | grep -qF -- "$1" || fail "screen still shows: $1"; }

e2e_pass() { echo "1 passed, 0 failed: $E2E_NAME"; exit 0; }
