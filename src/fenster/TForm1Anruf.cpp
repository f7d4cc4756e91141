// A call datagram reaches the call's use case with the window's settings of that moment; the
// window shows what came of it: log lines, the clipboard, the missed-call mark.
#include "fenster/TForm1.h"

#include "automation/Anrufablauf.h"
#include "fenster/Tools.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTime>

namespace fernwerk {

namespace {

class Fensterbericht : public Anrufbericht {
public:
    Fensterbericht(QPlainTextEdit* log, Desktop& desktop,
                   std::function<void(const QString&, const QString&)> verpasst)
        : log_(log), desktop_(desktop), verpasst_(std::move(verpasst)) {}
    void zeile(const QString& text, bool zeigen) override { LogZeile(log_, text, zeigen); }
    void zwischenablage(const QString& nummer) override { desktop_.setClipboardText(nummer); }
    void verpasst(const QString& nummer, const QString& grund) override {
        verpasst_(nummer, grund);
    }

private:
    QPlainTextEdit* log_;
    Desktop& desktop_;
    std::function<void(const QString&, const QString&)> verpasst_;
};

} // namespace

Anrufeinstellungen TForm1::anrufeinstellungen() const {
    Anrufeinstellungen e;
    e.prefix = EditText_RufnummernPrafix->text();
    e.voranstellen = Check_VorneAnstellen->isChecked();
    e.automatik = Check_Automatik->isChecked();
    e.sperreAn = Check_RufnummernSperren->isChecked();
    for (size_t i = 0; i < whatsapp.size(); ++i)
        e.aktiv[i] = whatsapp[i].aktiv->isChecked();
    e.verzoegerung = tippVerzoegerung();
    e.debug = [this] { return Check_DebugNachrichten->isChecked(); };
    e.fensterVorholen = Check_FensterVorholen->isChecked();
    if (ohneEingabe_)
        e.ohneEingabe = WaylandVerpasstGrund(*ohneEingabe_);
    return e;
}

Anrufablauf TForm1::anrufablauf() {
    std::array<SchrittTabelle, SlotAnzahl> schritte;
    for (int slot = 1; slot <= SlotAnzahl; ++slot)
        schritte[static_cast<size_t>(slot - 1)] = schrittTabelle(slot);
    return Anrufablauf(desktop_, {*Tabelle_Sperrliste, Tabelle_SperrlisteTelefonnummer,
                                  AktivesWhatsapp, klickAnwendungen, schritte,
                                  [this](const FensterInfo& f) { return EigenesFenster(f); }});
}

void TForm1::IdUDPServer1UDPRead(const QByteArray& daten) {
    // The call's click goes out before its log lines are laid out; they keep their times.
    cxMemo1->zurueckhalten();
    const auto protokolliert = qScopeGuard([this] { cxMemo1->freigeben(); });
    ++abspielTiefe_;
    const auto ende = qScopeGuard([this] { --abspielTiefe_; });
    Fensterbericht bericht(cxMemo1, desktop_, [this](const QString& nummer, const QString& grund) {
        anrufVerpasst(nummer, grund);
    });
    const Anrufergebnis ergebnis = anrufablauf().anruf(daten, anrufeinstellungen(), bericht);
    if (ergebnis.neueSperrzeile)
        Tabelle_SperrlisteAnsicht->inSichtBringen(*ergebnis.neueSperrzeile);
    if (ergebnis.art == Anrufergebnis::Art::Getippt)
        verpasstAnzeigen({});
}

// The user hears of a missed call outside the window, which nobody watches, and the window keeps
// the mark until a call is typed again.
void TForm1::anrufVerpasst(const QString& nummer, const QString& grund) {
    verpasstAnzeigen(
        QStringLiteral("Verpasst %1: %2, %3")
            .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), nummer, grund));
    benachrichtigung(QStringLiteral("Fernwerk"),
                     QStringLiteral("Anruf %1 nicht eingetippt: %2. Die Nummer liegt in der "
                                    "Zwischenablage.")
                         .arg(nummer, grund));
}

void TForm1::verpasstAnzeigen(const QString& text) {
    Label_VerpassterAnruf->setText(text);
    Label_VerpassterAnruf->setToolTip(text);
    Label_VerpassterAnruf->setVisible(!text.isEmpty());
}

// The spin boxes are read at every key, so a change during typing applies from the next key.
Tippverzoegerung TForm1::tippVerzoegerung() const {
    return {[this] { return static_cast<int64_t>(EditSpinKeyDownKeyUpDelay->value()); },
            [this] { return static_cast<int64_t>(EditSpinKey2KeyDelay->value()); }};
}

SchrittTabelle TForm1::schrittTabelle(int slot) const {
    const WhatsappSlot& s = whatsapp[static_cast<size_t>(slot - 1)];
    return {slot, s.tabelle, s.befehl, s.x, s.y};
}

} // namespace fernwerk
