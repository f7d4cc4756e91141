// The listener's watchdog on its own: plain sockets, a short grace period, and a recorder for its
// requests to read.
#include "intake/UdpWaechter.h"

#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <thread>

using namespace fernwerk;
using namespace std::chrono_literals;

namespace {

// The counters share the watchdog's indices: 0 is a, 1 is b. The watchdog is declared last so that
// it is destroyed first, before the sockets whose descriptors it was given and the counters its
// callback increments.
struct WaechterFixture : ::testing::Test {
    QUdpSocket a, b, sender;
    std::atomic<int> anstoesse[2] = {0, 0};
    std::unique_ptr<UdpWaechter> waechter;

    void SetUp() override {
        ASSERT_TRUE(a.bind(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(b.bind(QHostAddress::LocalHost, 0));
        waechter = std::make_unique<UdpWaechter>(
            std::vector<intptr_t>{a.socketDescriptor(), b.socketDescriptor()}, 50ms,
            [this](size_t i) { ++anstoesse[i]; });
        ASSERT_TRUE(waechter->aktiv());
    }
    void senden(QUdpSocket& an) {
        ASSERT_EQ(sender.writeDatagram("x", QHostAddress::LocalHost, an.localPort()), 1);
    }
    // Several grace periods, to see that something does not happen.
    static void einigeFristen() { std::this_thread::sleep_for(300ms); }
};

} // namespace

TEST_F(WaechterFixture, AsksOnlyForTheSocketWhoseDatagramsWaitUnreadWhileTheWindowIsFree) {
    einigeFristen();
    EXPECT_EQ(anstoesse[0], 0) << "nothing arrived";

    // Mark the socket busy before sending. The other way round, the 50 ms could run out first and
    // count a request.
    waechter->beschaeftigt(0, true);
    senden(a);
    einigeFristen();
    EXPECT_EQ(anstoesse[0], 0) << "the socket's handler runs: its datagrams wait on purpose";

    // No new datagram is sent: the one still unread from the busy phase must bring the request.
    waechter->beschaeftigt(0, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return anstoesse[0] > 0; }, 5000));
    EXPECT_EQ(anstoesse[1], 0);

    // Read, as the window's thread does after the request: no more requests.
    ASSERT_TRUE(a.hasPendingDatagrams());
    // Reading into no buffer discards the datagram but still takes it off the queue.
    a.readDatagram(nullptr, 0);
    waechter->gelesen(0);
    // A request already under way may still land during this wait, so the counter is cleared only
    // afterwards.
    einigeFristen();
    anstoesse[0] = 0;
    einigeFristen();
    EXPECT_EQ(anstoesse[0], 0);
}

TEST_F(WaechterFixture, DatagramsReadWithinTheGracePeriodNeedNoRequest) {
    for (int i = 0; i < 3; ++i) {
        senden(b);
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.hasPendingDatagrams(); }, 5000));
        b.readDatagram(nullptr, 0);
        waechter->gelesen(1);
    }
    einigeFristen();
    EXPECT_EQ(anstoesse[1], 0);
}

TEST_F(WaechterFixture, StopsAtOnceEvenWhileDatagramsWait) {
    // This datagram stays unread, so the watchdog is stopped while it still has cause to ask.
    senden(a);
    einigeFristen();
    const auto start = std::chrono::steady_clock::now();
    waechter.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "it must not sleep out its wait";
}
