# A print spooler of the test's own: a CUPS scheduler on a free port of 127.0.0.1 with
# its configuration, spool and logs in $WORK/cups, and one queue, "keep", that keeps
# what it is sent in $WORK/cups/out/job (the job's title in $WORK/cups/out/title, its
# options in $WORK/cups/out/options) and is
# the server's default destination.
# Sourced after lib.sh; cups_start starts it (its address in $CUPS_ADDRESS), the test's
# exit stops it.

cups_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

cups_stop() {
    if [ -n "${CUPS_PID:-}" ]; then
        kill "$CUPS_PID" 2>/dev/null
        wait "$CUPS_PID" 2>/dev/null
        CUPS_PID=""
    fi
}
trap 'cups_stop; e2e_cleanup' EXIT

cups_start() {
    local d="$WORK/cups" i
    command -v cupsd >/dev/null || PATH="$PATH:/usr/sbin"
    CUPS_ADDRESS="127.0.0.1:$(cups_free_port)"
    # The filters run as another user (lp): the folders must be open to it.
    chmod 755 "$WORK"
    mkdir -p "$d"/{spool,tmp,cache,state,log,out}
    chmod 755 "$d" "$d"/*
    chmod 777 "$d/out"
    cat >"$d/cupsd.conf" <<EOC
Listen $CUPS_ADDRESS
DefaultAuthType None
Browsing Off
WebInterface No
LogLevel info
<Location />
  Order allow,deny
  Allow 127.0.0.1
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOC
    cat >"$d/cups-files.conf" <<EOC
ServerRoot $d
RequestRoot $d/spool
TempDir $d/tmp
CacheDir $d/cache
StateDir $d/state
Printcap $d/printcap
ErrorLog $d/log/error_log
AccessLog $d/log/access_log
PageLog $d/log/page_log
FileDevice Yes
EOC
    # The queue's one filter passes every document through as it is (arguments: job,
    # user, title, copies, options, file).
    printf '#!/bin/sh\nprintf "%%s\\n" "$3" >"%s"\nprintf "%%s\\n" "$5" >"%s"\nif [ -n "$6" ]; then exec cat "$6"; else exec cat; fi\n' \
        "$d/out/title" "$d/out/options" >"$d/keep-filter"
    chmod 755 "$d/keep-filter"
    {
        printf '*PPD-Adobe: "4.3"\n*FormatVersion: "4.3"\n*FileVersion: "1.0"\n'
        printf '*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: "KEEP.PPD"\n'
        printf '*Manufacturer: "Test"\n*Product: "(Keep)"\n*ModelName: "Keep"\n'
        printf '*ShortNickName: "Keep"\n*NickName: "Keep"\n*PSVersion: "(3010.000) 0"\n'
        printf '*LanguageLevel: "3"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n'
        printf '*FileSystem: False\n*Throughput: "1"\n'
        for type in application/pdf application/vnd.cups-raw application/octet-stream text/plain; do
            printf '*cupsFilter: "%s 0 %s"\n' "$type" "$d/keep-filter"
        done
        printf '*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n'
        printf '*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"\n*CloseUI: *PageSize\n'
        printf '*DefaultImageableArea: A4\n*ImageableArea A4/A4: "0 0 595 842"\n'
        printf '*DefaultPaperDimension: A4\n*PaperDimension A4/A4: "595 842"\n'
    } >"$d/keep.ppd"
    cupsd -f -c "$d/cupsd.conf" -s "$d/cups-files.conf" &
    CUPS_PID=$!
    for ((i = 0; i < 100; i++)); do
        lpstat -h "$CUPS_ADDRESS" -r >/dev/null 2>&1 && break
        sleep 0.1
    done
    lpstat -h "$CUPS_ADDRESS" -r >/dev/null 2>&1 || fail "the scheduler did not start: $(cat "$d/log/error_log")"
    lpadmin -h "$CUPS_ADDRESS" -p keep -E -v "file://$d/out/job" -P "$d/keep.ppd" 2>/dev/null ||
        fail "the queue could not be made"
    lpadmin -h "$CUPS_ADDRESS" -d keep || fail "the queue could not be made the default"
}
