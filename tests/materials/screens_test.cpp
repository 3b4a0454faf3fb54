// Pictures of the start menu and of each tab of the options window, for a person to look at.
// Runs only when KAVALO_SCREENSHOT_DIR names a folder; KAVALO_GAZOU_DIR may name a folder of
// the default character pictures (a build's gazou/).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>

#include "materials/file_chooser.h"
#include "materials/options_window.h"
#include "materials/start_menu.h"
#include "support.h"

namespace kavalo {
namespace {

TEST(Screens, StartMenuAndOptions) {
    const QString out = qEnvironmentVariable("KAVALO_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "KAVALO_SCREENSHOT_DIR not set";
    test::TempProgram t;
    const QString gazou = qEnvironmentVariable("KAVALO_GAZOU_DIR");
    if (!gazou.isEmpty()) {
        for (const QString& f : QDir(gazou).entryList({"*.jpg"})) {
            const QString to = QString::fromStdString(t.path("gazou/" + f.toStdString()));
            QFile::remove(to);
            QFile::copy(gazou + "/" + f, to);
        }
    }
    t.pd.load_state = 2;
    frmspl5 menu(t.pd, [] {});
    menu.show();
    ASSERT_TRUE(menu.grab().save(out + "/start-menu.png"));

    test::Answers a({QMessageBox::Ok, QMessageBox::Ok});
    menu.imag(1)->set_selected(true);
    ASSERT_TRUE(menu.grab().save(out + "/start-menu-picked.png"));

    frmOptions w(t.pd, &menu);
    w.show();
    w.Option(3)->click();
    w.Combo1()->setCurrentIndex(1);
    emit w.Combo1()->activated(1);
    for (int tab = 0; tab < 4; ++tab) {
        w.SSTab1()->setCurrentIndex(tab);
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/options-%1.png").arg(tab)));
    }
    std::string result;
    w.Text1(0)->setText(QString::fromStdString(t.pd.sanka_gazo(1, 1)));
    FileChooser ch("Dialog", QString::fromUtf8("画像ファイルの指定"), "*.bmp;*.jpg;*.jpeg;*.gif",
                   w.Text1(0), result);
    ch.show();
    ASSERT_TRUE(ch.grab().save(out + "/chooser.png"));
}

}  // namespace
}  // namespace kavalo
