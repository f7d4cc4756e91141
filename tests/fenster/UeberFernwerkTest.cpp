#include "SpeicherFixture.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

using namespace fernwerk;

namespace {

using UeberFixture = SpeicherFixture;

// Every designed control the user sees, in the window's coordinates.
std::vector<std::pair<QString, QRect>> sichtbareSteuerelemente(TForm1& form) {
    std::vector<std::pair<QString, QRect>> r;
    for (const Steuerelement& s : form.erstellungsReihenfolge()) {
        auto* w = qobject_cast<QWidget*>(s.objekt);
        if (w && w->isVisibleTo(&form))
            r.push_back({s.name, QRect(w->mapTo(&form, QPoint(0, 0)), w->size())});
    }
    return r;
}

} // namespace

// The button sits in the top row's free end, clear of every designed control, and opens the box
// with both versions and both places.
TEST_F(UeberFixture, TheButtonOpensTheBoxWithVersionsLicencesAndDataFolder) {
    ASSERT_TRUE(form->starten());
    ASSERT_TRUE(zeigen());
    const QRect knopf(form->Btn_Ueber->mapTo(form.get(), QPoint(0, 0)), form->Btn_Ueber->size());
    EXPECT_GE(knopf.left(), 950);
    EXPECT_LE(knopf.top(), 10);
    for (const auto& [name, wo] : sichtbareSteuerelemente(*form))
        EXPECT_FALSE(wo.intersects(knopf)) << name.toStdString();

    klicken(form->Btn_Ueber);
    auto* box = form->findChild<QMessageBox*>(QStringLiteral("UeberFernwerk"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "Über Fernwerk");
    const QString text = box->text();
    EXPECT_TRUE(text.contains("Fernwerk V" FERNWERK_PROJECT_VERSION)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt ") + qVersion())) << text.toStdString();
    EXPECT_TRUE(text.contains("/usr/share/doc/fernwerk/copyright")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(ordner))) << text.toStdString();

    // The window goes on working while the box is open, and the box closes with its button.
    form->EditSpin_WarteZeit1->setValue(7);
    EXPECT_EQ(form->EditSpin_WarteZeit1->value(), 7);
    QPointer<QMessageBox> offen(box);
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return offen.isNull(); }, 5000));
}
