// One running copy per storage folder. Two copies on one folder would each overwrite the other's
// tables at their next save; a second start therefore tells the user, brings the running copy's
// window to the front and ends without touching any file.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace fernwerk {

class Hauptfenster;

class EinzigeKopie : public QObject {
    Q_OBJECT
public:
    // The exit code of a start that found another copy running.
    static constexpr int LaeuftSchon = 2;
    // The lock's file in the storage folder, held for the life of the program.
    static inline const QString SperrDatei = QStringLiteral("Fernwerk.lock");

    explicit EinzigeKopie(Hauptfenster& form, QObject* parent = nullptr);
    ~EinzigeKopie() override;

    // Takes the storage folder for this copy (creating the folder when it is missing) and answers
    // the requests of later starts to show the window. False when another copy holds the folder:
    // the user has been told, on stderr and in a message box, and the other copy asked to show
    // its window. A lock that no running copy answers for is taken over, with one line on
    // stderr and in the window's log. A folder that can hold no lock file (read-only) is guarded by
    // a lock in the temporary folder; only where neither can be made is it not guarded.
    bool belegen();

    // The name the running copy listens under for a folder.
    static QString serverName(const QString& ordner);
    // Requests a client may send, one line each. Any other line (a second start sends "zeigen")
    // brings the window to the front. "port" is answered with "port " and the port the listener
    // has bound over IPv4, or "port aus" while it is off, on one line; the window stays as it is.
    // "beenden" closes the window as its close button does, saving settings and tables (an
    // installer sends it before it replaces the program's files).
    static inline const QByteArray PortAnfrage = QByteArrayLiteral("port");
    static inline const QByteArray BeendenAnfrage = QByteArrayLiteral("beenden");
    // On Windows the running copy also listens under this name, the same for every version and
    // storage folder, so that an installer finds it (as the pipe \\.\pipe\FernwerkProgramm).
    static inline const QString ProgrammKanal = QStringLiteral("FernwerkProgramm");

private:
    std::unique_ptr<QLocalServer> lauschen(const QString& name);
    void anfrageBeantworten(QLocalSocket* s);
    enum class Belegung { Genommen, Belegt, KeineSperre };
    Belegung sperreNehmen(const QString& datei, const QString& name);
    static bool kopieAntwortet(const QString& name, int wartenMs);
    void laeuftSchonMelden(const QString& ordner);

    Hauptfenster& form_;
    std::unique_ptr<QLockFile> sperre_;
    std::unique_ptr<QLocalServer> server_;
    std::unique_ptr<QLocalServer> programmServer_;
};

} // namespace fernwerk
