#include "app/EinzigeKopie.h"

#include "fenster/Hauptfenster.h"
#include "platform/Laufzeichen.h"
#include "storage/Zwischenkopie.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace fernwerk {

namespace {
constexpr int VerbindenMs = 2000;
// How long a start tries to get the storage folder before it says that a copy runs; with the
// last try's connection attempt cut to what is left, the answer comes within ten seconds.
constexpr qint64 GeduldMs = 8000;
// Between two tries: a copy that is starting or ending needs longer than this to change anything.
constexpr qint64 PauseMs = 200;

int restMs(const QDeadlineTimer& frist, qint64 hoechstens) {
    return static_cast<int>(std::clamp<qint64>(frist.remainingTime(), 1, hoechstens));
}
} // namespace

EinzigeKopie::EinzigeKopie(Hauptfenster& form, QObject* parent) : QObject(parent), form_(form) {}

EinzigeKopie::~EinzigeKopie() = default;

// Per user and folder: the socket lies in the shared temporary folder.
QString EinzigeKopie::serverName(const QString& ordner) {
    return OrdnerKennung(ordner);
}

// A copy answers on its channel from the moment it holds the lock: this many milliseconds after
// a lock was written, a copy that has not begun to answer never will.
constexpr qint64 FrischeSperreMs = 5000;

bool EinzigeKopie::kopieAntwortet(const QString& name, int wartenMs) {
    QLocalSocket anfrage;
    anfrage.connectToServer(name);
    if (!anfrage.waitForConnected(wartenMs))
        return false;
    anfrage.write("zeigen\n");
    anfrage.waitForBytesWritten(wartenMs);
    anfrage.disconnectFromServer();
    return true;
}

// The lock is the guard: exactly one start can create its file. A lock that is there while no copy
// answers on the channel proves nothing by itself (left by a copy that was killed, whose process
// id may now belong to another program; empty; written on another machine) and is taken over,
// once it is older than a start needs to begin answering. A lock that a running process still
// holds open cannot be removed: then a copy runs whose channel this start does not see (one
// started with another temporary folder), and the start keeps trying, with a pause between tries,
// until it gives up. The takeover itself runs under a second, short lock, so that two starts that
// find the same stale lock cannot both take it.
EinzigeKopie::Belegung EinzigeKopie::sperreNehmen(const QString& datei, const QString& name) {
    const QDeadlineTimer frist(GeduldMs);
    for (;;) {
        auto sperre = std::make_unique<QLockFile>(datei);
        sperre->setStaleLockTime(0);
        if (sperre->tryLock(0)) {
            sperre_ = std::move(sperre);
            return Belegung::Genommen;
        }
        if (sperre->error() != QLockFile::LockFailedError)
            return Belegung::KeineSperre;
        if (kopieAntwortet(name, restMs(frist, VerbindenMs)))
            return Belegung::Belegt;
        const QDateTime geschrieben = QFileInfo(datei).lastModified();
        const qint64 alter =
            geschrieben.isValid() ? geschrieben.msecsTo(QDateTime::currentDateTime()) : 0;
        if (alter < 0 || alter >= FrischeSperreMs) {
            QLockFile uebernahme(datei + QStringLiteral(".neu"));
            uebernahme.setStaleLockTime(10000);
            if (uebernahme.tryLock(0)) {
                if (sperre->tryLock(0)) {
                    sperre_ = std::move(sperre);
                    return Belegung::Genommen;
                }
                if (kopieAntwortet(name, restMs(frist, VerbindenMs)))
                    return Belegung::Belegt;
                if (sperre->removeStaleLockFile() && sperre->tryLock(0)) {
                    const QString zeile = QStringLiteral("Sperre %1 ohne laufende Kopie übernommen")
                                              .arg(QDir::toNativeSeparators(datei));
                    std::fprintf(stderr, "fernwerk: %s\n", zeile.toLocal8Bit().constData());
                    form_.protokollieren(zeile);
                    sperre_ = std::move(sperre);
                    return Belegung::Genommen;
                }
            } else if (uebernahme.error() != QLockFile::LockFailedError) {
                return Belegung::KeineSperre;
            }
            // Another start is taking the lock over at this moment: the next try sees who won.
        }
        if (frist.hasExpired())
            return Belegung::Belegt;
        QThread::msleep(static_cast<unsigned long>(restMs(frist, PauseMs)));
    }
}

bool EinzigeKopie::belegen() {
    LaufzeichenSetzen();
    QString ordner;
    try {
        ordner = form_.speicherordner();
    } catch (const std::exception&) {
        return true; // nothing can be stored, so nothing can be overwritten; startup says why
    }
    if (!QDir().mkpath(ordner))
        return true;

    // A folder that can hold no lock file (read-only) gets its lock in the temporary folder,
    // under the folder's channel name, so that a second copy is still refused.
    const QString name = serverName(ordner);
    Belegung belegung = sperreNehmen(ordner + SperrDatei, name);
    if (belegung == Belegung::KeineSperre)
        belegung = sperreNehmen(QDir::temp().filePath(name + QStringLiteral(".lock")), name);
    if (belegung == Belegung::Belegt) {
        laeuftSchonMelden(ordner);
        return false;
    }
    if (belegung == Belegung::KeineSperre)
        return true;

    // Only the holder of the lock gets here, so a socket left by a copy that crashed is its own.
    QLocalServer::removeServer(name);
    server_ = lauschen(name);
#if defined(Q_OS_WIN)
    programmServer_ = lauschen(ProgrammKanal);
#endif
    return true;
}

std::unique_ptr<QLocalServer> EinzigeKopie::lauschen(const QString& name) {
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer* s = server.get();
    connect(s, &QLocalServer::newConnection, this, [this, s] {
        while (QLocalSocket* verbindung = s->nextPendingConnection()) {
            connect(verbindung, &QLocalSocket::readyRead, this,
                    [this, verbindung] { anfrageBeantworten(verbindung); });
            connect(verbindung, &QLocalSocket::disconnected, verbindung, &QObject::deleteLater);
            anfrageBeantworten(verbindung);
        }
    });
    if (!server->listen(name))
        std::fprintf(stderr, "fernwerk: %s\n", qPrintable(server->errorString()));
    return server;
}

void EinzigeKopie::anfrageBeantworten(QLocalSocket* s) {
    while (s->canReadLine()) {
        const QByteArray anfrage = s->readLine().trimmed();
        if (anfrage == PortAnfrage) {
            const std::optional<uint16_t> port = form_.empfangsPort();
            s->write(port ? "port " + QByteArray::number(*port) + "\n" : QByteArray("port aus\n"));
            s->flush();
        } else if (anfrage == BeendenAnfrage) {
            form_.schliessenAnfragen();
        } else {
            form_.nachVornHolen();
        }
        s->disconnectFromServer();
    }
}

void EinzigeKopie::laeuftSchonMelden(const QString& ordner) {
    const QString text = QStringLiteral("Fernwerk läuft bereits (Speicherordner %1).")
                             .arg(QDir::toNativeSeparators(ordner));
    std::fprintf(stderr, "fernwerk: %s\n", text.toLocal8Bit().constData());
    const QString plattform = QGuiApplication::platformName();
    if (plattform == u"offscreen" || plattform == u"minimal")
        return;
    QMessageBox::warning(nullptr, QGuiApplication::applicationName(), text, QMessageBox::Ok);
    // Closing the box hands the focus to whatever the window manager picks, which is seldom the
    // running copy: it is asked once more to come forward, now that nothing of ours is in front.
    kopieAntwortet(serverName(ordner), VerbindenMs);
}

} // namespace fernwerk
