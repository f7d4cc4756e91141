// udp_xdotool_receiver PORT X Y: the anchor for a call turned into a click. What one would write
// without Fernwerk: receive the call datagram, take the number from its seventh '#' field, and
// have xdotool click at the point and put the pointer back.
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: udp_xdotool_receiver PORT X Y\n");
        return 2;
    }
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("udp_xdotool_receiver: bind");
        return 1;
    }
    std::vector<char> puffer(8192);
    for (;;) {
        const ssize_t n = recv(s, puffer.data(), puffer.size(), 0);
        if (n < 0)
            continue;
        std::string feld;
        int index = 0;
        for (ssize_t i = 0; i < n; ++i) {
            if (puffer[static_cast<size_t>(i)] == '#')
                ++index;
            else if (index == 6)
                feld += puffer[static_cast<size_t>(i)];
        }
        if (feld.empty())
            continue;
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("xdotool", "xdotool", "mousemove", argv[2], argv[3], "click", "1", "mousemove",
                   "restore", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    }
}
