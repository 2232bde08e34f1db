/* Runs one program to its end and prints its wall time and peak memory:
 *
 *     measure [--dir DIRECTORY] -- PROGRAM [ARGUMENTS]    ->    WALL_US MAXRSS_KB
 *
 * The program's standard output goes to /dev/null. It is started with vfork, so that the
 * memory counted before its exec is this small program's, not a script's that runs it
 * (the kernel counts the peak of the memory a process had before its exec as well).
 * Exit status 1 when the program did not end with status 0. */

#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long NowUs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

int main(int argc, char **argv) {
    int i = 1;
    if (i + 1 < argc && strcmp(argv[i], "--dir") == 0) {
        if (chdir(argv[i + 1]) != 0) {
            perror(argv[i + 1]);
            return 2;
        }
        i += 2;
    }
    if (i >= argc || strcmp(argv[i], "--") != 0 || i + 1 >= argc) {
        fprintf(stderr, "usage: measure [--dir DIRECTORY] -- PROGRAM [ARGUMENTS]\n");
        return 2;
    }
    char **program = argv + i + 1;
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    fflush(stdout);
    const long long start = NowUs();
    const pid_t pid = vfork();
    if (pid == 0) {
        dup2(null, 1);
        execvp(program[0], program);
        _exit(127);
    }
    if (pid < 0) {
        perror("vfork");
        return 2;
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return 2;
    const long long wall = NowUs() - start;
    printf("%lld %ld\n", wall, usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
