// A watchdog for the call listener: a thread that sleeps in poll() on the listener's sockets and
// wakes only when a datagram arrives. If a socket still holds datagrams after a grace period in
// which the window's thread read none of them and was not busy with that socket, it asks the
// window's thread to read them: calls are heard even if the event loop stopped reporting a
// socket. Nothing runs while no datagram arrives.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace fernwerk {

class UdpWaechter {
public:
    static constexpr size_t MaxSockets = 2;
    // Called on the watchdog's thread with the socket's index; it must only hand the request over
    // to the window's thread.
    using Anstoss = std::function<void(size_t index)>;

    // Watches the socket descriptors (at most MaxSockets), which must stay open until the
    // watchdog is destroyed.
    UdpWaechter(std::vector<intptr_t> sockets, std::chrono::milliseconds frist, Anstoss anstoss);
    // Stops the thread and waits for it; it never waits for the window's thread.
    ~UdpWaechter();
    UdpWaechter(const UdpWaechter&) = delete;
    UdpWaechter& operator=(const UdpWaechter&) = delete;

    // From the window's thread: a datagram of the socket was read.
    void gelesen(size_t index) { zustand_[index].gelesen.fetch_add(1, std::memory_order_release); }
    // From the window's thread: the socket's handler runs (its datagrams wait on purpose).
    void beschaeftigt(size_t index, bool ja) {
        zustand_[index].beschaeftigt.store(ja, std::memory_order_release);
    }

    // Whether the watchdog could start (a system without poll() or pipes has none).
    bool aktiv() const { return thread_.joinable(); }

private:
    void laufen();

    struct Zustand {
        std::atomic<uint64_t> gelesen{0};
        std::atomic<bool> beschaeftigt{false};
    };
    std::vector<intptr_t> sockets_;
    std::chrono::milliseconds frist_;
    Anstoss anstoss_;
    std::array<Zustand, MaxSockets> zustand_;
    int weckRead_ = -1, weckWrite_ = -1;
    std::thread thread_;
};

} // namespace fernwerk
