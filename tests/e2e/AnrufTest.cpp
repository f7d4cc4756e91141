// A whole call through the real programs: fernwerk-anruf sends the datagram, fernwerk clicks
// into the target application's field, waits, types the number there and presses Return.
#include "E2eHilfen.h"
#include "FernwerkProzess.h"
#include "XFenster.h"
#include "support/Speicherordner.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

using namespace e2e;

namespace {

// Output and exit code of a short-lived command.
std::pair<int, QString> ausfuehren(const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(FernwerkProzess::WarteMs) || p.exitStatus() != QProcess::NormalExit)
        return {-1, QString::fromUtf8(p.readAllStandardError())};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

} // namespace

TEST(Anruf, ADatagramEndsAsTheNumberTypedIntoTheTargetAndOnTheClipboard) {
    XTestClient tasten;
    XFenster x;
    TargetApp target;
    ASSERT_EQ(target.start(tasten).toStdString(), "");
    const XTestClient::Rect ziel = tasten.area(target.window());
    // Inside the text field, which sits at the top of the target's window.
    const int klickX = ziel.x + ziel.width / 2, klickY = ziel.y + 22;

    AnrufSpeicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    // The window below the target, so that the click reaches the target.
    speicher.schreibeAnrufEinstellungen(520, {{"Checkboxen", "Check_WA1Aktiv", "1"},
                                              {"Editfelder", "EditSpinKeyDownKeyUpDelay", "10"},
                                              {"Editfelder", "EditSpinKey2KeyDelay", "10"}});
    speicher.schreibeSchritte(1, {{"Click", QString::number(klickX), QString::number(klickY)},
                                  {"Warten", "300", std::nullopt},
                                  {"Paste", std::nullopt, std::nullopt},
                                  {"Taste", "Return", std::nullopt}});

    FernwerkProzess fernwerk(speicher.datenOrdner());
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    const unsigned long fenster = fernwerk.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << fernwerk.fehlerAusgabe().toStdString();
    const XFenster::Rahmen r = x.rahmen(fenster);
    ASSERT_FALSE(klickX >= r.x && klickX < r.x + r.breite && klickY >= r.y &&
                 klickY < r.y + r.hoehe + 30)
        << "fernwerk's window covers the click point";

    const auto [code, ausgabe] = ausfuehren(
        QStringLiteral(FERNWERK_ANRUF_PATH),
        {"--host", "127.0.0.1", "--port", QString::number(speicher.port()), "0301234567"});
    ASSERT_EQ(code, 0) << ausgabe.toStdString();

    const auto klick = target.next(QStringLiteral("press %1 %2").arg(klickX).arg(klickY));
    EXPECT_TRUE(klick.has_value()) << target.reports().toStdString();
    const auto text =
        target.next([](const QString& l) { return l.startsWith("text ") && l.size() >= 15; });
    EXPECT_EQ(text.value_or("(nothing)").toStdString(), "text 0301234567")
        << target.reports().toStdString();
    // The table's "Taste" row: Return after the number, as a messenger's search field needs it.
    EXPECT_TRUE(target.next(QStringLiteral("key Return")).has_value())
        << target.reports().toStdString();

    const auto [xclipCode, ablage] = ausfuehren("xclip", {"-o", "-selection", "clipboard"});
    EXPECT_EQ(xclipCode, 0);
    EXPECT_EQ(ablage.toStdString(), "0301234567");

    // Ended by a close request, which waits for the replay: killed between the last key's press
    // and its release, the program would leave that key held down on the display, and the X
    // server would repeat it into the next test's window.
    x.schliessenAnfordern(fenster);
    EXPECT_EQ(fernwerk.warteAufEnde(), std::optional<int>(0))
        << fernwerk.fehlerAusgabe().toStdString();
}
