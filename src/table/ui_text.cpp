#include "table/ui_text.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace kavalo {

void install_font_substitutions() {
    static bool done = false;
    if (done) return;
    done = true;
    // The fixed-pitch fallback keeps columns aligned should the IPA faces be missing.
    QFont::insertSubstitutions(QString::fromUtf8(kPGothic), {"IPAPGothic", "IPAGothic"});
    QFont::insertSubstitutions(QString::fromUtf8(kGothic), {"IPAGothic", "Monospace"});
}

void prefer_proportional_japanese_fallback() {
    install_font_substitutions();
    // Latin text keeps the desktop's face; only what that face lacks goes to the second one.
    // Fontconfig's first choice for Japanese is the fixed-pitch IPAGothic, which would make
    // the start menu's first question map a second 6 MB face. The default family is often an
    // alias ("Sans Serif") that a list of families skips, so the face it stands for is named.
    QFont font = QApplication::font();
    const QString proportional = QString::fromUtf8(kPGothic);
    if (font.families().contains(proportional)) return;
    font.setFamilies({QFontInfo(font).family(), proportional});
    QApplication::setFont(font);
}

QFont japanese_font(const char* faceName, double pointSize, bool bold) {
    install_font_substitutions();
    QFont f(QString::fromUtf8(faceName));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFont default_ui_font() {
    return japanese_font(kPGothic, 9);
}

}  // namespace kavalo

namespace kavalo {

void center_on_screen(QWidget* w) {
    const QScreen* scr = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // With no screen at all the window stays where it is.
    if (!scr) return;
    QRect g(w->pos(), w->size());
    // A 400x300 window in an available area of 1920x1040 at the origin moves to (760, 370).
    g.moveCenter(scr->availableGeometry().center());
    w->move(g.topLeft());
}

QLabel* sunken_label(QWidget* parent, const QString& name, const QRect& geometry,
                     const QFont& font) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(font);
    l->setGeometry(geometry);
    return l;
}

}  // namespace kavalo
