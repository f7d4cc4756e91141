#include "app/EinzigeKopie.h"

#include "app/TForm1.h"
#include "intake/UdpEmpfaenger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>

#include <cstdio>

namespace fernwerk {

namespace {
constexpr int VerbindenMs = 2000;
}

EinzigeKopie::EinzigeKopie(TForm1& form, QObject* parent) : QObject(parent), form_(form) {}

EinzigeKopie::~EinzigeKopie() = default;

// Per user and folder: the socket lies in the shared temporary folder, the folder's path would
// be too long for a socket name.
QString EinzigeKopie::serverName(const QString& ordner) {
    const QByteArray pfad = QDir(ordner).canonicalPath().toUtf8();
    return QStringLiteral("Fernwerk-") +
           QString::fromLatin1(
               QCryptographicHash::hash(pfad, QCryptographicHash::Sha256).toHex().left(32));
}

bool EinzigeKopie::belegen() {
    QString ordner;
    try {
        ordner = form_.SpeicherPfad();
    } catch (const std::exception&) {
        return true; // nothing can be stored, so nothing can be overwritten; startup says why
    }
    if (!QDir().mkpath(ordner))
        return true;

    // A lock is stale only when the copy that wrote it no longer runs; a running copy's lock
    // never ages.
    auto sperre = std::make_unique<QLockFile>(ordner + SperrDatei);
    sperre->setStaleLockTime(0);
    if (!sperre->tryLock(0)) {
        if (sperre->error() != QLockFile::LockFailedError)
            return true;
        QLocalSocket anfrage;
        anfrage.connectToServer(serverName(ordner));
        if (anfrage.waitForConnected(VerbindenMs)) {
            anfrage.write("zeigen\n");
            anfrage.waitForBytesWritten(VerbindenMs);
            anfrage.disconnectFromServer();
        }
        laeuftSchonMelden(ordner);
        return false;
    }
    sperre_ = std::move(sperre);

    // Only the holder of the lock gets here, so a socket left by a copy that crashed is its own.
    const QString name = serverName(ordner);
    QLocalServer::removeServer(name);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] { anfrageBeantworten(s); });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            anfrageBeantworten(s);
        }
    });
    if (!server_->listen(name))
        std::fprintf(stderr, "fernwerk: %s\n", qPrintable(server_->errorString()));
    return true;
}

void EinzigeKopie::anfrageBeantworten(QLocalSocket* s) {
    while (s->canReadLine()) {
        const QByteArray anfrage = s->readLine().trimmed();
        if (anfrage == PortAnfrage) {
            const UdpEmpfaenger* empfaenger = form_.IdUDPServer1;
            s->write(empfaenger && empfaenger->aktiv()
                         ? "port " + QByteArray::number(empfaenger->portIPv4()) + "\n"
                         : QByteArray("port aus\n"));
            s->flush();
        } else {
            fensterZeigen();
        }
        s->disconnectFromServer();
    }
}

// Brought to the front the way a pager does it: a request from the program itself would be
// refused by a window manager that prevents focus stealing.
void EinzigeKopie::fensterZeigen() {
    if (!form_.isVisible())
        return;
    form_.setWindowState(form_.windowState() & ~Qt::WindowMinimized);
    form_.raise();
    form_.desktop().SetForegroundWindow(form_.winId());
}

void EinzigeKopie::laeuftSchonMelden(const QString& ordner) {
    const QString text = QStringLiteral("Fernwerk läuft bereits (Speicherordner %1).")
                             .arg(QDir::toNativeSeparators(ordner));
    std::fprintf(stderr, "fernwerk: %s\n", text.toLocal8Bit().constData());
    const QString plattform = QGuiApplication::platformName();
    if (plattform != u"offscreen" && plattform != u"minimal")
        QMessageBox::warning(nullptr, QGuiApplication::applicationName(), text, QMessageBox::Ok);
}

} // namespace fernwerk
