/*
 * Puts the main window and a separate target application side by side on a real X display and
 * gives the tests their tools for driving both. SetUp must succeed first, since the helpers use
 * the form and the target's window. Positions are turned into the X server's pixels before they
 * are clicked or written into a step table, so that a recorded row can be compared with the point
 * a test aimed at. Errors the form reports are collected during the test and make it fail at the
 * end.
 */
#include "FensterX11Fixture.h"

#include "fenster/Tools.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

namespace fernwerk {

namespace {
constexpr int FristMs = 30000;
}

void FensterX11Fixture::SetUp() {
    form = std::make_unique<TForm1>(desktop);
    form->fehlerAnzeige = [this](const QString& text) { fehler << text; };
    form->benachrichtigung = [this](const QString&, const QString& text) {
        benachrichtigungen << text;
    };
    form->move(0, 0);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->HotkeyRegistrieren();
    desktop.setDeactivationHandler([this] { form->DeactivateApp(); });
    // Slots run in the order they were connected, so this count rises only after a click handler
    // connected earlier has returned. Tests use it to tell that a recording's loop is over.
    for (int i = 0; i < SlotAnzahl; ++i)
        QObject::connect(form->whatsapp[i].click, &QPushButton::clicked, form.get(),
                         [this, i] { ++clickZurueck[i]; });

    ASSERT_EQ(target.start(x).toStdString(), "");
    // Clicks aimed at one window must not land on the other.
    const XTestClient::Rect f = x.area(form->winId()), t = x.area(target.window());
    // One of the four sides must be clear by at least a pixel: with f.y = 0 and f.height = 600, a
    // target below passes from t.y = 601, not at 600.
    ASSERT_TRUE(t.y > f.y + f.height || t.x > f.x + f.width || t.y + t.height < f.y ||
                t.x + t.width < f.x)
        << "the target's window covers the main window";
    ASSERT_TRUE(nachVorn());
}

void FensterX11Fixture::TearDown() {
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    // Destroyed here, while desktop, which it was built with, still exists.
    form.reset();
}

// The X server counts device pixels; the window's own coordinates are scaled by its ratio.
QPoint FensterX11Fixture::mitte(const QWidget* w) {
    return punkt(w, w->rect().center());
}

QPoint FensterX11Fixture::punkt(const QWidget* w, QPoint lokal) {
    const XTestClient::Rect f = x.area(form->winId());
    // With the window at 100,50 and a ratio of 2, the local point 10,20 becomes 120,90.
    const QPointF innen = QPointF(w->mapTo(form.get(), lokal)) * form->devicePixelRatioF();
    return QPoint(f.x, f.y) + innen.toPoint();
}

void FensterX11Fixture::setzen(const WhatsappSlot& s, std::initializer_list<QStringList> zeilen) {
    s.tabelle->leeren();
    for (const QStringList& z : zeilen) {
        const ZeilenHandle neu = s.tabelle->anhaengen();
        const Spalte spalten[] = {s.befehl, s.x, s.y};
        // A row has at most three entries. A shorter one such as {"Paste"} leaves the other cells
        // unset, which zeile() shows as "<unset>".
        for (int i = 0; i < z.size(); ++i)
            ZelleSetzen(neu, spalten[i], z[i]);
    }
}

QString FensterX11Fixture::letzteZeile() const {
    // Keeps everything after the first ">: ", including any later one; without a separator the
    // result is empty.
    return form->logText().split(u'\n').last().section(QStringLiteral(">: "), 1);
}

::testing::AssertionResult FensterX11Fixture::istVorn() {
    const bool vorn = QTest::qWaitFor(
        [&] {
            // The X server and Qt learn of a focus change at different moments, so both must
            // agree.
            return x.activeWindow() == form->winId() &&
                   QGuiApplication::applicationState() == Qt::ApplicationActive;
        },
        FristMs);
    if (vorn)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the main window is not in front; active window "
                                         << x.activeWindow() << ", main window " << form->winId();
}

::testing::AssertionResult FensterX11Fixture::nachVorn() {
    desktop.activateOwnWindow(form->winId());
    return istVorn();
}

Ablauf FensterX11Fixture::neuerAblauf() {
    // Clearing the flag is what lets a hanging recording return.
    return Ablauf([this] { form->AufnahmeLaeuft = false; });
}

// The end condition is the last step, so the deadline (and with it the emergency stop of a
// recording) covers it too: a recording that never ends would otherwise never return.
::testing::AssertionResult FensterX11Fixture::ablaufen(Ablauf& ablauf,
                                                       const std::function<bool()>& ende) {
    ablauf.warteBis(ende, "the end of the steps' effects");
    // The wait below is longer than the default deadline, so a stuck step is normally reported by
    // its name.
    ablauf.starten();
    (void)QTest::qWaitFor([&] { return ablauf.fertig() || !ablauf.fehler().empty(); }, FristMs * 2);
    if (!ablauf.fehler().empty())
        return ::testing::AssertionFailure() << ablauf.fehler();
    if (!ablauf.fertig())
        return ::testing::AssertionFailure() << "the steps did not finish";
    return ::testing::AssertionSuccess();
}

QStringList FensterX11Fixture::zeile(const WhatsappSlot& s, int position) const {
    QStringList l;
    const ZeilenHandle z = s.tabelle->zeile(position);
    for (const Spalte& spalte : {s.befehl, s.x, s.y}) {
        const Zelle c = s.tabelle->zelle(z, spalte.index);
        // Keeps a cell that was never set apart from one holding an empty string.
        l << (c ? *c : QStringLiteral("<unset>"));
    }
    return l;
}

QStringList FensterX11Fixture::clickZeile(QPoint p) {
    return {QStringLiteral("Click"), QString::number(p.x()), QString::number(p.y())};
}

// One flat list, by slot, then row, then command, x and y.
QStringList FensterX11Fixture::alleZellen(const TForm1& f) {
    QStringList zellen;
    for (const WhatsappSlot& s : f.whatsapp)
        for (int i = 0; i < s.tabelle->anzahlZeilen(); ++i)
            for (const Spalte& sp : {s.befehl, s.x, s.y})
                zellen << s.tabelle->zelle(s.tabelle->zeile(i), sp.index).value_or("<unset>");
    return zellen;
}

void FensterX11Fixture::automatikInsZiel() {
    const XTestClient::Rect t = x.area(target.window());
    // Taken from the target's present place; it no longer fits if that window moves.
    feld = QPoint(t.x + t.width / 2, t.y + 20);
    form->Check_Automatik->setzeStatus(true);
    form->whatsapp[0].aktiv->setzeStatus(true);
}

} // namespace fernwerk
