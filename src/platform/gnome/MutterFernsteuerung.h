// Synthesised input on GNOME Wayland: a session of mutter's RemoteDesktop with a ScreenCast
// stream of the primary monitor (absolute pointer motion needs one), over the session bus. No
// dialog asks for it; GNOME shows its screen-sharing indicator while the session runs.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace fernwerk::gnome {

class MutterFernsteuerung : public QObject {
    Q_OBJECT
public:
    // `eigeneEingabe` hears, for every input call, when it went out and when mutter had answered
    // it (milliseconds of the steady clock).
    explicit MutterFernsteuerung(std::function<void(int64_t von, int64_t bis)> eigeneEingabe);
    ~MutterFernsteuerung() override;

    // Whether mutter offers RemoteDesktop on the session bus.
    static bool verfuegbar();

    // Opens a session unless one is open; false, with `fehler` set, when mutter refused.
    bool oeffnen();
    void schliessen();
    bool offen() const { return !sitzung_.isEmpty(); }
    // The RemoteDesktop session's object path while one is open.
    const QString& sitzungsPfad() const { return sitzung_; }
    // How often a session was opened, for the measurements.
    int geoeffnet() const { return geoeffnet_; }
    // Whether a fresh session gets one Shift press and a pause before its first input.
    void setzeVorlauf(bool an) { vorlauf_ = an; }
    // Tells whether the shell sees Shift held (nothing when it cannot say): a fresh session's
    // Shift press is then waited for until the shell has taken it, before the pause.
    void setzeShiftSicht(std::function<std::optional<bool>()> sicht) {
        shiftSicht_ = std::move(sicht);
    }

    // Screen coordinates as the shell's pointer has them. Each call throws EingabeFehler when
    // mutter did not take the input, also after one new session.
    void zeigerNach(int32_t x, int32_t y);
    void linkeTaste(bool gedrueckt);
    void keysym(uint32_t keysym, bool gedrueckt);

    const QString& fehler() const { return fehler_; }

private slots:
    void sitzungBeendet();

private:
    bool vorbereiten();
    bool vorlaufen();
    void shiftAbwarten(bool gedrueckt);
    bool senden(const QString& methode, const QList<QVariant>& argumente);
    void eingabe(const QString& methode, const QList<QVariant>& argumente);

    std::function<void(int64_t, int64_t)> eigeneEingabe_;
    QString sitzung_; // the RemoteDesktop session's object path; empty while none is open
    QString screenCast_;
    QString strom_; // the stream that absolute positions refer to
    int32_t monitorX_ = 0, monitorY_ = 0;
    QString fehler_;
    int geoeffnet_ = 0;
    bool vorlauf_ = true;
    std::function<std::optional<bool>()> shiftSicht_;
};

} // namespace fernwerk::gnome
