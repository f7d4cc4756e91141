// The call handler on a private Xvfb + openbox display, each call followed by the event pass
// that repaints the log: with "Automatik" off at 1 000 and 1 000 000 lines in the log panel
// beside a minimal Qt window doing the same work (decode, split, two log lines, clipboard); and
// with "Rufnummern Sperren" on and a block list of 100 000 numbers beside an empty one.
#include "fenster/TForm1.h"
#include "platform/x11/X11Desktop.h"
#include "support/Rounds.h"
#include "support/XSitzung.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTime>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using namespace fernwerk;

constexpr int Aufrufe = 300; // per run, so that the log grows by a fixed 600 lines
constexpr int Sperrnummern = 100000;

QByteArray datagramm(const QString& nummer) {
    return QByteArrayLiteral("1#2#3#4#5#6#") + nummer.toLatin1() + QByteArrayLiteral("#x");
}

QString neueNummer() {
    static int n = 0;
    return QStringLiteral("0309%1").arg(n++ % 1000000, 6, 10, QChar('0'));
}

QString logZeilen(int anzahl) {
    QString text;
    const QString zeile = QStringLiteral("<12:34:56:789>: UDP: 1#2#3#4#5#6#0301234567#x\n"
                                         "<12:34:56:789>: Rufnummer: 0301234567");
    text.reserve(static_cast<qsizetype>(anzahl / 2) * (zeile.size() + 1));
    for (int i = 0; i < anzahl / 2; ++i) {
        if (i)
            text += u'\n';
        text += zeile;
    }
    return text;
}

// The log follows its end, as it does on a desk where every call appends. ensureCursorVisible
// alone may stop a line short of the end, depending on the panel's height; a log left there does
// not scroll with new lines and paints none of them.
void logFuellen(QPlainTextEdit* panel, const QString& text) {
    panel->setPlainText(text);
    panel->moveCursor(QTextCursor::End);
    panel->ensureCursorVisible();
    panel->verticalScrollBar()->setValue(panel->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
}

bool folgtDemEnde(const QPlainTextEdit* panel) {
    const QScrollBar* leiste = panel->verticalScrollBar();
    return leiste->value() == leiste->maximum();
}

// What any program that logs and copies a caller's number does at the least.
class AnkerFenster : public QWidget {
public:
    explicit AnkerFenster(QSize logGroesse) {
        log_ = new QPlainTextEdit(this);
        log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        log_->setGeometry(0, 0, logGroesse.width(), logGroesse.height());
        setFont(QFont(QStringLiteral("Tahoma"), 8));
        resize(logGroesse);
    }
    QPlainTextEdit* log() { return log_; }

    void anruf(const QByteArray& daten) {
        const QString text = QString::fromLatin1(daten);
        zeile(QStringLiteral("UDP: ") + text);
        const QStringList felder = text.split(u'#');
        if (felder.size() < 7)
            return;
        QString nummer;
        for (const QChar c : felder[6])
            if (c.isDigit())
                nummer += c;
        zeile(QStringLiteral("Rufnummer: ") + nummer);
        QGuiApplication::clipboard()->setText(nummer);
    }

private:
    void zeile(const QString& text) {
        log_->appendPlainText(QStringLiteral("<") +
                              QTime::currentTime().toString(QStringLiteral("HH:mm:ss:zzz")) +
                              QStringLiteral(">: ") + text);
    }
    QPlainTextEdit* log_;
};

struct Umgebung {
    X11Desktop desktop;
    std::map<int, std::unique_ptr<TForm1>> formen;      // by log lines
    std::map<int, std::unique_ptr<AnkerFenster>> anker; // by log lines
    std::unique_ptr<TForm1> sperrForm;
    std::vector<TabellenZeile> sperrliste;
    QString logText1k;

    TForm1& form(int zeilen) {
        auto& f = formen[zeilen];
        if (!f) {
            f = std::make_unique<TForm1>(desktop);
            f->move(0, 0);
            f->show();
            (void)QTest::qWaitForWindowExposed(f.get());
            logFuellen(f->cxMemo1, zeilen == 1000 ? logText1k : logZeilen(zeilen));
        }
        return *f;
    }
    AnkerFenster& ankerFenster(int zeilen) {
        auto& a = anker[zeilen];
        if (!a) {
            a = std::make_unique<AnkerFenster>(form(1000).cxMemo1->size());
            a->move(0, 560);
            a->show();
            (void)QTest::qWaitForWindowExposed(a.get());
            logFuellen(a->log(), zeilen == 1000 ? logText1k : logZeilen(zeilen));
        }
        return *a;
    }
};
Umgebung* umgebung = nullptr;

// The measured window goes on top of the others and its refilled log settles first.
void vorne(QWidget& fenster) {
    fenster.raise();
    QTest::qWait(200);
}

// Runs the handler for Aufrufe calls, each followed by the event pass that paints its lines;
// p50 is the median call.
template <typename Aufruf> void anrufe(benchmark::State& state, Aufruf aufruf) {
    bench::Samples zeiten;
    for (auto _ : state) {
        zeiten.start();
        aufruf();
        QCoreApplication::processEvents();
        zeiten.stop();
    }
    state.counters["p50"] = zeiten.median();
}

// Both logs must have scrolled with every line, or one of them painted nothing.
void folgtePruefen(benchmark::State& state, const QPlainTextEdit* panel) {
    if (!folgtDemEnde(panel))
        state.SkipWithError("the log did not follow its end");
}

void Anruf_Fernwerk(benchmark::State& state) {
    const int zeilen = static_cast<int>(state.range(0));
    TForm1& form = umgebung->form(zeilen);
    if (zeilen == 1000)
        logFuellen(form.cxMemo1, umgebung->logText1k);
    vorne(form);
    const QByteArray d = datagramm(QStringLiteral("0301234567"));
    anrufe(state, [&] { form.IdUDPServer1UDPRead(d); });
    folgtePruefen(state, form.cxMemo1);
}

void Anruf_Anker(benchmark::State& state) {
    const int zeilen = static_cast<int>(state.range(0));
    AnkerFenster& anker = umgebung->ankerFenster(zeilen);
    if (zeilen == 1000)
        logFuellen(anker.log(), umgebung->logText1k);
    vorne(anker);
    const QByteArray d = datagramm(QStringLiteral("0301234567"));
    anrufe(state, [&] { anker.anruf(d); });
    folgtePruefen(state, anker.log());
}

// "Automatik" and "Rufnummern Sperren" on, no slot active: each call searches the block list
// and either appends a new number or refuses a known one; nothing is replayed.
TForm1& sperrFormMit(int nummern) {
    Umgebung& u = *umgebung;
    if (!u.sperrForm) {
        u.sperrForm = std::make_unique<TForm1>(u.desktop);
        u.sperrForm->move(100, 100);
        u.sperrForm->show();
        (void)QTest::qWaitForWindowExposed(u.sperrForm.get());
        u.sperrForm->Check_Automatik->setChecked(true);
        u.sperrForm->Check_RufnummernSperren->setChecked(true);
    }
    logFuellen(u.sperrForm->cxMemo1, u.logText1k);
    u.sperrForm->Tabelle_Sperrliste->ersetzeZeilen(std::vector<TabellenZeile>(
        u.sperrliste.begin(),
        u.sperrliste.begin() + std::min<size_t>(nummern, u.sperrliste.size())));
    vorne(*u.sperrForm);
    return *u.sperrForm;
}

void Sperre_Neu(benchmark::State& state) {
    TForm1& form = sperrFormMit(static_cast<int>(state.range(0)));
    anrufe(state, [&] { form.IdUDPServer1UDPRead(datagramm(neueNummer())); });
}

// The refused number is the list's last one: the whole list is searched.
void Sperre_Bekannt(benchmark::State& state) {
    const int nummern = static_cast<int>(state.range(0));
    TForm1& form = sperrFormMit(nummern);
    const QString letzte = *umgebung->sperrliste[static_cast<size_t>(nummern - 1)].zellen[0];
    const QByteArray d = datagramm(letzte);
    anrufe(state, [&] { form.IdUDPServer1UDPRead(d); });
    if (!form.logText().endsWith(QStringLiteral(" gesperrt.")))
        state.SkipWithError("the number was not refused");
}

void aufrufe(benchmark::internal::Benchmark* b) {
    b->Iterations(Aufrufe)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

} // namespace

// Ours and its anchor in turn at each size, so that each pair is measured close together.
BENCHMARK(Anruf_Fernwerk)->ArgName("log")->Arg(1000)->Apply(aufrufe);
BENCHMARK(Anruf_Anker)->ArgName("log")->Arg(1000)->Apply(aufrufe);
BENCHMARK(Anruf_Fernwerk)->ArgName("log")->Arg(1000000)->Apply(aufrufe);
BENCHMARK(Anruf_Anker)->ArgName("log")->Arg(1000000)->Apply(aufrufe);
BENCHMARK(Sperre_Neu)->ArgName("numbers")->Arg(0)->Arg(Sperrnummern)->Apply(aufrufe);
BENCHMARK(Sperre_Bekannt)->ArgName("numbers")->Arg(1)->Arg(Sperrnummern)->Apply(aufrufe);

int main(int argc, char** argv) {
    const bench::Options optionen = bench::takeOptions(argc, argv);
    const std::unique_ptr<XSession> session = bench::xSitzungStarten("call_handler_bench");
    if (!session)
        return 1;
    QApplication app(argc, argv);
    bench::Results ergebnisse("call_handler_bench", optionen.rounds);
    try {
        Umgebung u;
        u.logText1k = logZeilen(1000);
        u.sperrliste.reserve(Sperrnummern);
        for (int i = 0; i < Sperrnummern; ++i)
            u.sperrliste.push_back({{QStringLiteral("0301%1").arg(i, 6, 10, QChar('0'))}, {}});
        umgebung = &u;
        // Every window up, filled and settled before the first measurement.
        for (int zeilen : {1000, 1000000}) {
            u.form(zeilen);
            u.ankerFenster(zeilen);
        }
        sperrFormMit(0);
        QTest::qWait(1000);
        bench::runGoogleBenchmarks(argc, argv, ergebnisse, optionen.rounds);
        umgebung = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "call_handler_bench: %s\n", e.what());
        return 1;
    }
    return ergebnisse.finish(optionen.out) ? 0 : 1;
}
