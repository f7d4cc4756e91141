// Typing and clicking into another application on a private Xvfb + openbox display, each up to
// the moment that application has read the last event: the program's typing through its gate
// (delays 0) and click next to raw XTest requests and to xdotool doing the same; and a call turned
// into a click by the call handler with the replay's checks (held keys, the window under the point,
// its recorded application) next to the same call without them.
#include "automation/Eingabetor.h"
#include "automation/Rotation.h"
#include "fenster/TForm1.h"
#include "platform/x11/X11Desktop.h"
#include "support/Process.h"
#include "support/RawXTest.h"
#include "support/ReceiverWindow.h"
#include "support/Rounds.h"
#include "support/XSitzung.h"

#include "fenster/Tools.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace fernwerk;
using bench::ReceiverWindow;
using Kind = ReceiverWindow::Kind;

constexpr auto Frist = std::chrono::seconds(5);
const std::string Ziffern = [] {
    std::string s;
    for (int i = 0; i < 100; ++i)
        s += static_cast<char>('0' + (i * 7) % 10);
    return s;
}();

struct Umgebung {
    ReceiverWindow empfaenger{100, 100, 400, 300};
    X11Desktop desktop;
    TForm1 form{desktop};
    bench::RawXTest roh;
    // The pointer rests on the bare desktop between clicks.
    const int ruheX = 900, ruheY = 800;
};
Umgebung* umgebung = nullptr;

bool tastenAngekommen(benchmark::State& state, size_t anzahl) {
    for (size_t i = 0; i < anzahl; ++i)
        if (!umgebung->empfaenger.next(Kind::keyRelease, Frist)) {
            state.SkipWithError("a key did not arrive");
            return false;
        }
    return true;
}

// per_key: the median run of 100 keys, divided by 100.
void proTaste(benchmark::State& state, const bench::Samples& zeiten) {
    state.counters["per_key"] = zeiten.median() / static_cast<double>(Ziffern.size());
}

void Tippen_Fernwerk(benchmark::State& state) {
    Umgebung& u = *umgebung;
    u.form.EditSpinKeyDownKeyUpDelay->setValue(0);
    u.form.EditSpinKey2KeyDelay->setValue(0);
    const QString text = QString::fromStdString(Ziffern);
    const AbspielProtokoll ohneProtokoll{[](const QString&) {}, [](const QString&) {}};
    u.empfaenger.drain();
    bench::Samples zeiten;
    for (auto _ : state) {
        // Through the gate, as a replay types. Its checks come once per number, before the first
        // key, and are counted in the call-to-click row; this row is what the keys themselves cost.
        const KlickAnwendungen keine;
        Eingabetor tor(
            u.desktop, 1, keine, [](const FensterInfo&) { return false; },
            u.form.tippVerzoegerung(), ohneProtokoll);
        Entscheidung e = tor.pruefen(Tippwunsch{text});
        if (!e.erlaubt()) {
            state.SkipWithError(e.verweigerung().text.toStdString().c_str());
            break;
        }
        zeiten.start();
        tor.senden(std::move(e).freigabe());
        if (!tastenAngekommen(state, Ziffern.size()))
            break;
        zeiten.stop();
    }
    proTaste(state, zeiten);
}

void Tippen_XTest(benchmark::State& state) {
    Umgebung& u = *umgebung;
    u.empfaenger.drain();
    bench::Samples zeiten;
    for (auto _ : state) {
        zeiten.start();
        u.roh.type(Ziffern);
        if (!tastenAngekommen(state, Ziffern.size()))
            break;
        zeiten.stop();
    }
    proTaste(state, zeiten);
}

void Tippen_xdotool(benchmark::State& state) {
    Umgebung& u = *umgebung;
    u.empfaenger.drain();
    bench::Samples zeiten;
    for (auto _ : state) {
        zeiten.start();
        if (bench::run({"xdotool", "type", "--delay", "0", Ziffern}) != 0) {
            state.SkipWithError("xdotool type failed");
            break;
        }
        if (!tastenAngekommen(state, Ziffern.size()))
            break;
        zeiten.stop();
    }
    proTaste(state, zeiten);
}

// Waits for the click's press and release and counts those that both landed on the point.
template <typename Klick> void klicken(benchmark::State& state, Klick klick) {
    Umgebung& u = *umgebung;
    const int x = u.empfaenger.centreX(), y = u.empfaenger.centreY();
    u.roh.movePointer(u.ruheX, u.ruheY);
    u.empfaenger.drain();
    int64_t amPunkt = 0;
    bench::Samples zeiten;
    for (auto _ : state) {
        zeiten.start();
        if (!klick(x, y)) {
            state.SkipWithError("the click could not be sent");
            break;
        }
        const auto press = u.empfaenger.next(Kind::buttonPress, Frist);
        const auto release = press ? u.empfaenger.next(Kind::buttonRelease, Frist) : std::nullopt;
        if (!release) {
            state.SkipWithError("the click did not arrive");
            break;
        }
        zeiten.stop();
        amPunkt += press->x == x && press->y == y && release->x == x && release->y == y;
    }
    state.counters["p50"] = zeiten.median();
    state.counters["at_point"] = static_cast<double>(amPunkt) /
                                 static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void Klick_Fernwerk(benchmark::State& state) {
    klicken(state, [](int x, int y) {
        umgebung->desktop.click(Punkt{x, y});
        return true;
    });
}

void Klick_XTest(benchmark::State& state) {
    klicken(state, [](int x, int y) {
        umgebung->roh.click(x, y);
        return true;
    });
}

void Klick_XTestLandend(benchmark::State& state) {
    klicken(state, [](int x, int y) {
        umgebung->roh.clickLanding(x, y);
        return true;
    });
}

void Klick_xdotool(benchmark::State& state) {
    klicken(state, [](int x, int y) {
        return bench::run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
                           "1", "mousemove", "restore"}) == 0;
    });
}

// The handler's whole call for a slot with one Click row at the point, whose application is
// recorded: held keys, the window under the point and its application are checked first.
void AnrufKlick_Geprueft(benchmark::State& state) {
    TForm1& form = umgebung->form;
    WhatsappSlot& s = form.whatsapp[0];
    const int x = umgebung->empfaenger.centreX(), y = umgebung->empfaenger.centreY();
    s.tabelle->leeren();
    const ZeilenHandle zeile = s.tabelle->anhaengen();
    ZelleSetzen(zeile, s.befehl, QStringLiteral("Click"));
    ZelleSetzen(zeile, s.x, QString::number(x));
    ZelleSetzen(zeile, s.y, QString::number(y));
    form.klickAnwendungen = {{{1, x, y}, {QString::fromLatin1(ReceiverWindow::Klasse), {}}}};
    form.Check_Automatik->setChecked(true);
    s.aktiv->setChecked(true);
    // One call before the timed ones: the gate waits until the input of the benchmarks before
    // (another client's typing and clicks, the user's as far as it can tell) is over, which is no
    // cost of its checks.
    form.IdUDPServer1UDPRead(QByteArrayLiteral("1#2#3#4#5#6#0301234567#x"));
    if (!umgebung->empfaenger.next(Kind::buttonRelease, Frist))
        state.SkipWithError("the call before the timed ones brought no click");
    form.Btn_ClearClick();
    klicken(state, [&](int, int) {
        form.IdUDPServer1UDPRead(QByteArrayLiteral("1#2#3#4#5#6#0301234567#x"));
        return true;
    });
    if (!form.logText().contains(QStringLiteral("Aktives Whatsapp: 1")) ||
        form.logText().contains(QStringLiteral("abgebrochen")))
        state.SkipWithError("the replay stopped");
    form.Btn_ClearClick();
}

// The same call as the handler made it before the checks: number, log, clipboard, rotation and
// its line, then the click.
void AnrufKlick_Ungeprueft(benchmark::State& state) {
    TForm1& form = umgebung->form;
    form.whatsapp[0].aktiv->setChecked(true);
    klicken(state, [&](int x, int y) {
        form.Check_Automatik->setChecked(false);
        form.IdUDPServer1UDPRead(QByteArrayLiteral("1#2#3#4#5#6#0301234567#x"));
        form.Check_Automatik->setChecked(true);
        std::array<bool, SlotAnzahl> aktiv{};
        aktiv[0] = true;
        if (FindeNachstenSlot(aktiv, form.AktivesWhatsapp) != 1)
            return false;
        LogZeile(form.cxMemo1, QStringLiteral("Aktives Whatsapp: 1"), true);
        umgebung->desktop.click(Punkt{x, y});
        return true;
    });
    form.Btn_ClearClick();
}

} // namespace

BENCHMARK(Tippen_Fernwerk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Tippen_XTest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Tippen_xdotool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Klick_Fernwerk)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Klick_XTest)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Klick_XTestLandend)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Klick_xdotool)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(AnrufKlick_Geprueft)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(AnrufKlick_Ungeprueft)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    const bench::Options optionen = bench::takeOptions(argc, argv);
    const std::unique_ptr<XSession> session = bench::xSitzungStarten("input_bench");
    if (!session)
        return 1;
    QApplication app(argc, argv);
    bench::Results ergebnisse("input_bench", optionen.rounds);
    try {
        Umgebung u;
        umgebung = &u;
        bench::runGoogleBenchmarks(argc, argv, ergebnisse, optionen.rounds);
        umgebung = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "input_bench: %s\n", e.what());
        return 1;
    }
    return ergebnisse.finish(optionen.out) ? 0 : 1;
}
