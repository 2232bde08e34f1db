/* Starts one program in a fresh pseudo-terminal and times it to its first complete
 * screen, with nothing between the fork and the program: no shell, no interpreter.
 *
 *     launcher [--size COLSxROWS] [--dir DIRECTORY] [--env NAME=VALUE | --env NAME]...
 *              [--marker TEXT]... [--keys TEXT] [--dump FILE] [--timeout SECONDS] -- PROGRAM [ARGUMENTS]
 *
 * The clock starts just before the fork and stops when the markers have arrived on the
 * terminal, in order (the last bytes of the program's first complete screen). At that
 * moment the program's CPU time (its scheduler figure, every instruction it ran since the
 * fork, loading included) and its peak memory (VmHWM) are read. Then the keys are typed
 * (to end it), the program is waited for and one line is printed:
 *
 *     WALL_US CPU_US HWM_KB BYTES END_CPU_US
 *
 * BYTES is what the terminal had received up to the end of the last marker. END_CPU_US is
 * the CPU time of the end: the program's CPU at its exit (from wait4) minus its CPU just
 * before the keys were typed; -1 when it had to be killed. `--env NAME`
 * removes NAME from the program's environment; --dir is the directory it starts in. TEXT may hold \e, \r, \n, \\ and \xHH.
 * --dump writes everything received to FILE (to find markers). Exit status 0 when the
 * markers arrived, 1 when they did not within 5 seconds (or --timeout SECONDS, for a
 * program run under a slow tool). */

#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MaxMarkers = 8 };

static char *markers[MaxMarkers];
static size_t markerLengths[MaxMarkers];
static int markerCount = 0;

/* Turns the escapes of TEXT into bytes, in place; returns the length. */
static size_t Unescape(char *text) {
    char *out = text;
    for (const char *in = text; *in; ++in) {
        if (*in != '\\' || in[1] == '\0') {
            *out++ = *in;
            continue;
        }
        ++in;
        switch (*in) {
            case 'e': *out++ = 27; break;
            case 'r': *out++ = '\r'; break;
            case 'n': *out++ = '\n'; break;
            case 'x': {
                char hex[3] = {in[1], in[1] ? in[2] : 0, 0};
                *out++ = (char)strtol(hex, NULL, 16);
                in += 2;
                break;
            }
            default: *out++ = *in; break;
        }
    }
    return (size_t)(out - text);
}

static long long NowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* The first number of a /proc file of the process, after `key` when one is given. */
static long long ProcFigure(pid_t pid, const char *file, const char *key) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    char line[256];
    long long value = -1;
    while (fgets(line, sizeof line, f)) {
        if (key && strncmp(line, key, strlen(key)) != 0) continue;
        value = strtoll(line + (key ? strlen(key) : 0), NULL, 10);
        break;
    }
    fclose(f);
    return value;
}

static void Usage(void) {
    fprintf(stderr, "usage: launcher [--size COLSxROWS] [--dir DIRECTORY] [--env NAME[=VALUE]]... [--marker TEXT]... "
                    "[--keys TEXT] [--dump FILE] [--timeout SECONDS] -- PROGRAM [ARGUMENTS]\n");
    exit(2);
}

int main(int argc, char **argv) {
    struct winsize size = {.ws_row = 25, .ws_col = 80};
    char *keys = NULL;
    size_t keysLength = 0;
    const char *dumpPath = NULL;
    long long timeoutNs = 5000000000LL;
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) Usage();
        const char *option = argv[i];
        char *value = argv[++i];
        if (strcmp(option, "--size") == 0) {
            unsigned cols = 0, rows = 0;
            if (sscanf(value, "%ux%u", &cols, &rows) != 2) Usage();
            size.ws_col = (unsigned short)cols;
            size.ws_row = (unsigned short)rows;
        } else if (strcmp(option, "--dir") == 0) {
            if (chdir(value) != 0) {
                perror(value);
                return 2;
            }
        } else if (strcmp(option, "--env") == 0) {
            char *equals = strchr(value, '=');
            if (equals) {
                *equals = '\0';
                setenv(value, equals + 1, 1);
            } else {
                unsetenv(value);
            }
        } else if (strcmp(option, "--marker") == 0 && markerCount < MaxMarkers) {
            markers[markerCount] = value;
            markerLengths[markerCount] = Unescape(value);
            ++markerCount;
        } else if (strcmp(option, "--keys") == 0) {
            keys = value;
            keysLength = Unescape(value);
        } else if (strcmp(option, "--dump") == 0) {
            dumpPath = value;
        } else if (strcmp(option, "--timeout") == 0) {
            timeoutNs = atoll(value) * 1000000000LL;
        } else {
            Usage();
        }
    }
    if (i + 1 >= argc) Usage();
    char **program = argv + i + 1;

    int master = -1, slave = -1;
    if (openpty(&master, &slave, NULL, NULL, &size) != 0) {
        perror("openpty");
        return 2;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);

    const long long start = NowNs();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        execvp(program[0], program);
        _exit(127);
    }
    close(slave);

    size_t capacity = 1 << 16, received = 0;
    char *bytes = malloc(capacity);
    int found = 0;
    size_t searchFrom = 0, screenBytes = 0;
    long long wallNs = -1, cpuNs = -1, hwmKb = -1;
    const long long deadline = start + timeoutNs;
    while (found < markerCount) {
        const long long now = NowNs();
        if (now >= deadline) break;
        struct pollfd p = {master, POLLIN, 0};
        const int ready = poll(&p, 1, (int)((deadline - now) / 1000000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if (received + 4096 > capacity) bytes = realloc(bytes, capacity *= 2);
        const ssize_t n = read(master, bytes + received, capacity - received);
        if (n <= 0) break;
        received += (size_t)n;
        while (found < markerCount) {
            char *at = memmem(bytes + searchFrom, received - searchFrom, markers[found], markerLengths[found]);
            if (!at) break;
            searchFrom = (size_t)(at - bytes) + markerLengths[found];
            ++found;
        }
        if (found == markerCount) {
            wallNs = NowNs() - start;
            cpuNs = ProcFigure(pid, "schedstat", NULL);
            hwmKb = ProcFigure(pid, "status", "VmHWM:");
            screenBytes = searchFrom;
        }
    }

    /* Ended by its keys, or put down. */
    long long keysCpuNs = ProcFigure(pid, "schedstat", NULL);
    if (keys) {
        ssize_t ignored = write(master, keys, keysLength);
        (void)ignored;
    }
    int status = 0;
    struct rusage usage;
    long long endCpuUs = -1;
    const long long giveUp = NowNs() + timeoutNs;
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            endCpuUs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
                       usage.ru_stime.tv_usec - keysCpuNs / 1000;
            break;
        }
        if (NowNs() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        struct pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            if (received + 4096 > capacity) bytes = realloc(bytes, capacity *= 2);
            const ssize_t n = read(master, bytes + received, capacity - received);
            if (n > 0) received += (size_t)n;
            /* The terminal's other side is closed: the program is ending. */
            if (n <= 0) {
                const struct timespec pause = {0, 20000};
                nanosleep(&pause, NULL);
            }
        }
    }
    if (dumpPath) {
        FILE *dump = fopen(dumpPath, "wb");
        if (dump) {
            fwrite(bytes, 1, received, dump);
            fclose(dump);
        }
    }
    close(master);
    free(bytes);
    if (wallNs < 0) {
        fprintf(stderr, "launcher: %s: the markers did not arrive (%d of %d)\n", program[0], found, markerCount);
        return 1;
    }
    printf("%lld %lld %lld %zu %lld\n", wallNs / 1000, cpuNs / 1000, hwmKb, screenBytes, endCpuUs);
    return 0;
}
