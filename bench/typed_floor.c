/* The floor for bench/typed_latency.py: connects to the flood's port on loopback
 * (argv[1]), shows a window that takes the keyboard, reads the flood and throws it away,
 * and sends each line typed into the window when its Enter comes. What a client takes
 * beyond this one to answer a typed line is its own; the rest is the X server's, the
 * loopback's and the harness's. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/loopback.h"

static int send_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return -1;
        p += k;
        n -= (size_t)k;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s PORT\n", argv[0]);
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 320, 40, 0, 0, 0);
    XClassHint hint = {"typed_floor", "typed_floor"};
    XSetClassHint(dpy, win, &hint);
    XSelectInput(dpy, win, KeyPressMask | StructureNotifyMask);
    XMapRaised(dpy, win);
    for (XEvent ev;;) {
        XNextEvent(dpy, &ev);
        if (ev.type == MapNotify) break;
    }
    XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
    XSync(dpy, False); /* the focus is ours before the harness starts typing at the connect */

    int fd = connect_loopback(argv[1]);
    if (fd < 0) return 1;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one); /* as the client's typed lines */

    static char buf[65536];
    char line[256];
    size_t len = 0;
    struct pollfd fds[2] = {{fd, POLLIN, 0}, {ConnectionNumber(dpy), POLLIN, 0}};
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != KeyPress) continue;
            char text[8];
            KeySym sym;
            int n = XLookupString(&ev.xkey, text, sizeof text, &sym, NULL);
            if (sym == XK_Return) {
                line[len++] = '\r';
                line[len++] = '\n';
                if (send_all(fd, line, len) != 0) return 1;
                len = 0;
            } else if (n > 0 && len + (size_t)n < sizeof line - 2) {
                memcpy(line + len, text, (size_t)n);
                len += (size_t)n;
            }
        }
        if (poll(fds, 2, -1) < 0) return 1;
        if (fds[0].revents) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) return 1;
        }
    }
    close(fd);
    XCloseDisplay(dpy);
    return 0;
}
