#include "intake/UdpWaechter.h"

#if defined(__unix__)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fernwerk {

UdpWaechter::UdpWaechter(std::vector<intptr_t> sockets, std::chrono::milliseconds frist,
                         Anstoss anstoss)
    : sockets_(std::move(sockets)), frist_(frist), anstoss_(std::move(anstoss)) {
    if (sockets_.size() > MaxSockets)
        sockets_.resize(MaxSockets);
#if defined(__unix__)
    int weck[2];
    if (::pipe2(weck, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    weckRead_ = weck[0];
    weckWrite_ = weck[1];
    thread_ = std::thread([this] { laufen(); });
#endif
}

UdpWaechter::~UdpWaechter() {
#if defined(__unix__)
    if (thread_.joinable()) {
        const char c = 1;
        while (::write(weckWrite_, &c, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    if (weckRead_ >= 0)
        ::close(weckRead_);
    if (weckWrite_ >= 0)
        ::close(weckWrite_);
#endif
}

void UdpWaechter::laufen() {
#if defined(__unix__)
    std::vector<pollfd> alle;
    for (intptr_t s : sockets_)
        alle.push_back({static_cast<int>(s), POLLIN, 0});
    alle.push_back({weckRead_, POLLIN, 0});
    pollfd weck{weckRead_, POLLIN, 0};
    const size_t n = sockets_.size();

    for (;;) {
        // Asleep until a datagram arrives or the watchdog is stopped.
        if (::poll(alle.data(), alle.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (alle[n].revents != 0)
            return;
        std::array<uint64_t, MaxSockets> vorher{};
        for (size_t i = 0; i < n; ++i)
            vorher[i] = zustand_[i].gelesen.load(std::memory_order_acquire);

        // The grace period: normally the window's thread reads the datagram long before it ends.
        weck.revents = 0;
        const int r = ::poll(&weck, 1, static_cast<int>(frist_.count()));
        if (r > 0 || (r < 0 && errno != EINTR))
            return;

        for (pollfd& p : alle)
            p.revents = 0;
        if (::poll(alle.data(), n, 0) <= 0)
            continue;
        for (size_t i = 0; i < n; ++i) {
            const bool wartet = (alle[i].revents & POLLIN) != 0;
            const bool nichtsGelesen =
                zustand_[i].gelesen.load(std::memory_order_acquire) == vorher[i];
            if (wartet && nichtsGelesen &&
                !zustand_[i].beschaeftigt.load(std::memory_order_acquire))
                anstoss_(i);
        }
        for (pollfd& p : alle)
            p.revents = 0;
    }
#endif
}

} // namespace fernwerk
