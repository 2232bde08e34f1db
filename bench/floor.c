/* The least any program can do for brantok's first screen, the yardstick of start-up:
 * open PARTFILE.DB in the directory it starts in, read all of it in 64 KiB blocks into
 * memory made for it, write the first picture in one piece, wait for a key in raw mode,
 * put the terminal back and end.
 *
 * The picture is brantok's own first EDIT screen, byte for byte, taken by bench/startup.sh
 * from a run of the program and compiled in as bench_picture.h (the array `picture`);
 * startup.sh builds this program fully static, as brantok is linked. */

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "bench_picture.h"

int main(void) {
    const int fd = open("PARTFILE.DB", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    struct stat st;
    if (fstat(fd, &st) != 0) return 1;
    char *data = malloc((size_t)st.st_size + 1);
    if (!data) return 1;
    size_t have = 0;
    for (;;) {
        const ssize_t n = read(fd, data + have, (size_t)st.st_size - have < 65536 ? (size_t)st.st_size - have + 1 : 65536);
        if (n <= 0) break;
        have += (size_t)n;
    }
    close(fd);

    struct termios saved, raw;
    if (tcgetattr(0, &saved) != 0) return 1;
    raw = saved;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
    if (write(1, picture, sizeof picture) != (ssize_t)sizeof picture) return 1;
    char key[64];
    if (read(0, key, sizeof key) < 0) return 1;
    static const char restore[] = "\033[0m\033[?25h\033[?7h\033[?1049l";
    if (write(1, restore, sizeof restore - 1) < 0) return 1;
    tcsetattr(0, TCSANOW, &saved);
    /* The bytes read are looked at, so that the reading is not taken for dead work. */
    return have == (size_t)st.st_size && data[0] == 0x7f;
}
