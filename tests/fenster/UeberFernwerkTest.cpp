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

// The button sits right of the designed controls in the top row, at every width the window can
// take, and opens the box with both versions and both places.
TEST_F(UeberFixture, TheButtonOpensTheBoxWithVersionsLicencesAndDataFolder) {
    ASSERT_TRUE(form->starten());
    ASSERT_TRUE(zeigen());
    for (const int breite : {TForm1::DesignBreite, form->minimumWidth(), 1400}) {
        form->resize(breite, form->height());
        QCoreApplication::processEvents();
        const QRect knopf = form->Btn_Ueber->geometry();
        EXPECT_GE(knopf.left(), 950) << breite;
        EXPECT_LE(knopf.right(), form->width()) << breite;
        EXPECT_TRUE(form->Btn_Ueber->isVisible());
        for (const auto& [name, wo] : sichtbareSteuerelemente(*form))
            EXPECT_FALSE(wo.intersects(knopf)) << name.toStdString() << " at width " << breite;
    }
    form->resize(TForm1::DesignBreite, TForm1::DesignHoehe);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Btn_Ueber->geometry(), QRect(1063, 8, 75, 21));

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
    klicken(form->Btn_Ueber);
    EXPECT_NE(form->findChild<QMessageBox*>(QStringLiteral("UeberFernwerk")), nullptr)
        << "it opens again";
}
