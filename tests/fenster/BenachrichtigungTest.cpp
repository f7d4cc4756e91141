// A call that is not typed reaches the user outside the window: a freedesktop notification on
// the session bus, here a private bus with a notification service of the test's own that
// records what arrives. The number stays out of the block list and the window keeps a mark
// until a call is typed again.
#include "FensterFixture.h"

#include "fenster/Benachrichtigung.h"

#include <QDBusConnection>
#include <QLabel>
#include <QProcess>

using namespace fernwerk;

namespace {

// Stands in for the desktop's notification service and keeps what arrives, so that the tests check
// what really went over the bus.
class Benachrichtigungsdienst : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList eingang; // "summary|body"
public slots:
    // ExportAllSlots offers this under its name and argument types, so both must match what a
    // sender calls; the unused arguments have to stay.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        eingang << summary + u'|' + body;
        // The id is the number of entries held, so the first one gets 1 and never 0.
        return static_cast<uint>(eingang.size());
    }
};

// One private session bus for the whole run: the program's connection to it is made once.
class PrivaterBus : public ::testing::Environment {
public:
    // Static so that the fixtures can reach it; null before SetUp and after TearDown.
    static inline Benachrichtigungsdienst* dienst = nullptr;
    void SetUp() override {
        // With --nofork the daemon stays this process's own child, which TearDown can end. The
        // address comes on standard output, where readLine picks it up.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(5000)) << "dbus-daemon is part of the setup";
        ASSERT_TRUE(daemon_.waitForReadyRead(5000));
        const QByteArray adresse = daemon_.readLine().trimmed();
        // Must be set before the program first asks for the session bus, as Qt keeps that
        // connection for the rest of the run.
        qputenv("DBUS_SESSION_BUS_ADDRESS", adresse);
        // A named connection of its own, so that the messages travel over the bus from the program
        // to the service.
        QDBusConnection verbindung =
            QDBusConnection::connectToBus(QString::fromUtf8(adresse), QStringLiteral("dienst"));
        ASSERT_TRUE(verbindung.isConnected());
        dienst = new Benachrichtigungsdienst;
        // The object is registered before the name, so whoever finds the service also finds its
        // object.
        ASSERT_TRUE(verbindung.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                              dienst, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(verbindung.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void TearDown() override {
        // Cut off from the bus before the object is deleted; the daemon goes last.
        QDBusConnection::disconnectFromBus(QStringLiteral("dienst"));
        delete dienst;
        dienst = nullptr;
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }

private:
    QProcess daemon_;
};

// Runs before main and so registers the environment in time. GoogleTest owns the object and
// deletes it; the pointer is there just to make the call happen.
const auto* const bus = ::testing::AddGlobalTestEnvironment(new PrivaterBus);

// The messages quote the second field: "WhatsApp", not the title "WhatsApp – Chats".
const FensterInfo WhatsApp{7, "WhatsApp", {}, "WhatsApp – Chats", 4711};
const FensterInfo Firefox{9, "Firefox", {}, "Mozilla Firefox", 4712};

// Slot 1 gets a click, a short wait and a Paste, with the messenger uncovered and focused. As it
// stands a call is typed; each test changes one thing to make it a missed one.
struct VerpasstFixture : FensterFixture {
    void SetUp() override {
        FensterFixture::SetUp();
        // The program's own notification, not the recorder.
        form->benachrichtigung = [](const QString& titel, const QString& text) {
            DesktopBenachrichtigen(titel, text);
        };
        form->Check_Automatik->setzeStatus(true);
        form->Check_RufnummernSperren->setzeStatus(true);
        form->whatsapp[0].aktiv->setzeStatus(true);
        schritte(1,
                 {{"Click", "812", "640"}, {"Warten", "5", nullptr}, {"Paste", nullptr, nullptr}});
        // The key is slot, X and Y of the click row. With this record the replay knows which
        // application belongs under 812,640 and can tell when another one lies there.
        form->klickAnwendungen[{1, 812, 640}] = {"WhatsApp", {}};
        desktop.unbedeckt = desktop.fokus = WhatsApp;
        // The service is shared by the whole run, so entries of an earlier test must go.
        PrivaterBus::dienst->eingang.clear();
    }
    QStringList sperrliste() const { return spalte(form->Tabelle_Sperrliste, 0); }
    ::testing::AssertionResult benachrichtigt(const QString& erwartet) {
        // qWaitFor runs the event loop, without which the message would not be delivered to the
        // service.
        if (!QTest::qWaitFor([&] { return !PrivaterBus::dienst->eingang.isEmpty(); }, 5000))
            return ::testing::AssertionFailure() << "no notification arrived";
        // Takes the entry out, so a later check for an empty list sees just what came afterwards.
        const QString eingang = PrivaterBus::dienst->eingang.takeFirst();
        if (eingang != "Fernwerk|" + erwartet)
            return ::testing::AssertionFailure() << eingang.toStdString();
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(VerpasstFixture, AStoppedCallIsNotifiedMarkedAndLeftOutOfTheBlockList) {
    // The window covers 700 to 1099 across and 500 to 799 down, so the click point 812,640 lies
    // under it.
    desktop.fensterStapel.push_back({Firefox, 700, 500, 400, 300});
    form->IdUDPServer1UDPRead("1#2#3#4#5#6#0301234");
    EXPECT_TRUE(benachrichtigt("Anruf 0301234 nicht eingetippt: unter 812,640 liegt „Firefox“ "
                               "statt „WhatsApp“. Die Nummer liegt in der Zwischenablage."));
    EXPECT_TRUE(sperrliste().isEmpty()) << "a number that was not typed is not blocked";
    // isHidden reads the label's own state, so the form need not be shown.
    EXPECT_FALSE(form->Label_VerpassterAnruf->isHidden());
    EXPECT_TRUE(form->Label_VerpassterAnruf->text().contains("0301234"));
    EXPECT_EQ(desktop.zwischenablage, "0301234");

    // The same caller again, the messenger uncovered: typed, then blocked; the mark goes.
    desktop.fensterStapel.clear();
    // Gets through because the stopped call left the number out of the block list; otherwise the
    // repeat would be refused.
    form->IdUDPServer1UDPRead("1#2#3#4#5#6#0301234");
    EXPECT_EQ(logZeilen().last(), "Whatsapp 1: 0301234 eingetippt in „WhatsApp“");
    EXPECT_EQ(sperrliste(), QStringList{"0301234"});
    EXPECT_TRUE(form->Label_VerpassterAnruf->isHidden());
    form->IdUDPServer1UDPRead("1#2#3#4#5#6#0301234");
    EXPECT_EQ(logZeilen().last(), "Rufnummer0301234 gesperrt.");
    // Gives a notification sent by mistake time to arrive before the list is checked. It covers
    // the typed call as well as the blocked one.
    QTest::qWait(50);
    EXPECT_TRUE(PrivaterBus::dienst->eingang.isEmpty()) << "a blocked number is no missed call";
}

// The call ends before any replay, yet it is reported, marked and kept out of the block list like
// a stopped one, so the same number is typed once a slot is active.
TEST_F(VerpasstFixture, NoActiveSlotIsAMissedCallToo) {
    form->whatsapp[0].aktiv->setzeStatus(false);
    form->IdUDPServer1UDPRead("1#2#3#4#5#6#0309");
    EXPECT_TRUE(benachrichtigt("Anruf 0309 nicht eingetippt: kein Whatsapp aktiv. Die Nummer liegt "
                               "in der Zwischenablage."));
    EXPECT_TRUE(sperrliste().isEmpty());
    EXPECT_FALSE(form->Label_VerpassterAnruf->isHidden());

    form->whatsapp[0].aktiv->setzeStatus(true);
    form->IdUDPServer1UDPRead("1#2#3#4#5#6#0309");
    EXPECT_EQ(logZeilen().last(), "Whatsapp 1: 0309 eingetippt in „WhatsApp“");
    EXPECT_EQ(sperrliste(), QStringList{"0309"});
}

#include "BenachrichtigungTest.moc"
