/* The floor for bench/side_by_side.py: connects to the flood's port on loopback
 * (argv[1]), reads everything and throws it away, then closes. Whatever a client
 * spends beyond this one is its own. */
#include <stdio.h>
#include <unistd.h>

#include "common/loopback.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s PORT\n", argv[0]);
        return 2;
    }
    int fd = connect_loopback(argv[1]);
    if (fd < 0) return 1;
    /* The client's reads: 64 KB asked of each. */
    static char buf[65536];
    ssize_t n;
    unsigned long long total = 0;
    while ((n = read(fd, buf, sizeof buf)) > 0) total += (unsigned long long)n;
    close(fd);
    /* The harness checks it took the whole flood. */
    printf("%llu\n", total);
    return n < 0 ? 1 : 0;
}
