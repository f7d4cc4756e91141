// udp_xtest_floor PORT X Y: the floor under any call-to-click program. It blocks in recv for the
// datagram and answers it with one raw XTest click on a display connection opened beforehand:
// move, press, release, one XSync. No number is taken out, nothing is logged or checked.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: udp_xtest_floor PORT X Y\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "udp_xtest_floor: no display\n");
        return 1;
    }
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("udp_xtest_floor: bind");
        return 1;
    }
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    char puffer[8192];
    for (;;) {
        if (recv(s, puffer, sizeof puffer, 0) < 0)
            continue;
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
    }
}
