/*
 * Builds two fixed-size dialogs, one showing the game's rules and one showing the version. The
 * rules are kept as translatable source lines, joined into one text by rules_text() and fitted to
 * a label by the rules window's constructor. Both constructors place their children by hand in
 * pixels, mostly converted from twips, with no layout object. They share close_button() for their
 * one button, and each fixes its size before it centres itself.
 */
#include "table/help_windows.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "table/twips.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {
// Qt's widget sizes leave the window frame out, so the constructors take this off twice, left and
// right, from an outer width.
constexpr int kFixedFrame = 3;  // the fixed dialog border on each side
// Taken off only in the version window, whose height is given as an outer one; the rules window
// gets its height from its button.
constexpr int kCaption = 19;    // the title bar, part of the outer height

// CustomizeWindowHint drops the default title bar decorations, so the title and the close button
// have to be asked for by name.
constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                         Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint;

// The rules in four blocks (lines 1-8, 9-17, 18-26, 27-34).
const char* const kRules[34] = {
    QT_TRANSLATE_NOOP("HelpWindows", "□ルール"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　１．ゲームは１０回戦制で点数が１番低い人が勝ちになります。"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　２．４人で７枚ずつ手札を配ります。"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　親からさらに1枚カードを引いて役があれば場に出して1枚場に捨てます｡"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　役がない場合は1枚場に捨てます｡役を出すか出さないかは自由ですが、"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　手札を多く持っていると負けたときの点数が高くなります。"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　　　最初に手札が無くなった人が1位になります｡"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　それ以外のプレイヤーは順位と点数が付けられます｡1位はゼロ点です｡"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　３．点数の計算方法"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　１から１３まで１０点から１３０点。数字×１０点で計算します。"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　　　ただし､7を持っている枚数分点数が倍になっていきます｡"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　　　例えば､7を2枚持っていると点数が4倍になります｡"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　４．あがり方"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　　　①【チートイツ】になったとき。"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　　これで上がると他のプレイヤーの点数が2倍になります｡"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　　　②手札が無くなったとき｡"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　　　※場札が2順したらドローです｡"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　５．役の説明"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　①【チートイツ】　同じ数字が２枚ずつ揃うと上がりです。"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　　　　　　　　　　　鳴く場合はどのプレイヤーでも宣言できます｡"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　②【カン】　　　　同じ数字が４枚揃うと場に出すことができます。"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　　　　　　　　　　　鳴く場合はどのプレイヤーでも宣言できます｡"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　③【ポン】　　　　同じ数字が３枚揃うと場に出すことができます。"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　　　　　　　　　　　鳴く場合はどのプレイヤーでも宣言できます｡"),
    QT_TRANSLATE_NOOP(
        "HelpWindows",
        "　　　　④【チー】　　　　連続する同じマークの数字が３枚揃うと場に出すことができます。"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　　　　　　　　　　　鳴く場合は次のプレイヤーのみ宣言できます｡"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　※同時に複数の宣言があるときはチートイツ＞カン＞ポン＞チーの順で"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　　　　優先順位の高い人のみ出すことが出来ます。"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　　　⑤【７】　　　　　７のカードは単独で場に出すことができます。"),
    QT_TRANSLATE_NOOP(
        "HelpWindows",
        "　　６．自分自身が役を１枚以上場に出しているときは、場に付けることができます。"),
    QT_TRANSLATE_NOOP(
        "HelpWindows",
        "　　７．３連勝したプレイヤーはボーナスとしてそれまでの得点が半分になります。"),
    QT_TRANSLATE_NOOP("HelpWindows",
                      "　　８．５連勝したらボーナスとして他のプレイヤーの得点が２倍になります。"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　９．最後にベストテンのランキングが表示されます。"),
    QT_TRANSLATE_NOOP("HelpWindows", "　　10．ジョーカーは使用しません。"),
};

// The one button: default (Enter) and cancel (Esc: QDialog's reject) at once.
QPushButton* close_button(QDialog* d, const QString& caption, const QRect& g) {
    // The dialog is the parent and so owns the button; callers keep a plain pointer and must not
    // delete it.
    auto* b = new QPushButton(caption, d);
    b->setObjectName("cmdOK");
    b->setGeometry(g);
    b->setDefault(true);
    b->setFont(default_ui_font());
    // The button ends the dialog as accepted, while Esc ends it as rejected.
    QObject::connect(b, &QPushButton::clicked, d, &QDialog::accept);
    return b;
}
}  // namespace

// Translates at each call, so the text follows the translators installed at that moment. The
// context must stay "HelpWindows", the one the lines are marked with, or the lookup finds nothing
// and gives the source line back.
QString rules_text() {
    QStringList blocks;
    // Line numbers count from 1 and both ends are included, hence kRules[i - 1] below: the pair 9,
    // 17 takes the elements 8 to 16. A line added to the table is left out until these ranges
    // cover it.
    for (auto [first, last] : {std::pair{1, 8}, {9, 17}, {18, 26}, {27, 34}}) {
        QStringList block;
        for (int i = first; i <= last; ++i)
            block << QCoreApplication::translate("HelpWindows", kRules[i - 1]);
        blocks << block.join(QLatin1String("\r\n"));
    }
    // The same separator as inside a block, so the block borders don't show in the result.
    return blocks.join(QLatin1String("\r\n"));
}

RulesWindow::RulesWindow(QWidget* parent) : QDialog(parent, kFixedDialog) {
    setObjectName("frmTip");
    setWindowTitle(QCoreApplication::translate("HelpWindows", "ルール説明"));

    text_label_ = new QLabel(this);
    text_label_->setObjectName("Label1");
    text_label_->setTextFormat(Qt::PlainText);
    text_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text_label_->setLineWidth(1);
    // A label doesn't paint its own background by default; without this the ToolTipBase colour
    // would not appear.
    text_label_->setAutoFillBackground(true);
    text_label_->setBackgroundRole(QPalette::ToolTipBase);
    text_label_->setForegroundRole(QPalette::ToolTipText);
    text_label_->setGeometry(twips_to_px(240), twips_to_px(240), twips_to_px(6855),
                             twips_to_px(6255));
    // The line breaks are reduced to LF before measuring, so that the text measured is the very
    // text shown.
    QString text = rules_text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The indentation is made of full-width spaces: only a fixed-pitch face lines the columns
    // up (a proportional one sets each line's words at its own place). The largest size at
    // which every line fits the label.
    QFont font = japanese_font(kGothic, 9);
    // Goes down from 12 pixels and stops at the first size that fits. If none does, the font stays
    // at 8, the last one tried, and the text may be cut off.
    for (int px = 12; px >= 8; --px) {
        font.setPixelSize(px);
        // The huge rectangle keeps the label's own size from limiting the measurement.
        const QRect need = QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 10000),
                                                           Qt::AlignLeft | Qt::AlignTop, text);
        // The room inside the sunken frame, so the geometry and frame must be set before this
        // loop.
        const QRect room = text_label_->contentsRect();
        if (need.width() <= room.width() && need.height() <= room.height()) break;
    }
    text_label_->setFont(font);
    text_label_->setText(text);

    ok_button_ = close_button(
        this, QCoreApplication::translate("HelpWindows", "閉じる"),
        QRect(twips_to_px(3000), twips_to_px(6720), twips_to_px(1215), twips_to_px(375)));
    // 7335 twips wide; tall enough for the button below the label.
    setFixedSize(twips_to_px(7335) - 2 * kFixedFrame,
                 ok_button_->geometry().bottom() + 1 + twips_to_px(240) / 2);
    // Comes last because a centred position depends on the final size.
    center_on_screen(this);
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent, kFixedDialog) {
    setObjectName("frmAbout");
    setWindowTitle(QCoreApplication::translate("HelpWindows", "ﾊﾞｰｼﾞｮﾝ情報"));
    // At 15 twips to the pixel, 382 less two borders of 3 gives 376; the labels and the button
    // below are placed from this inner width.
    const int width = twips_to_px(5730) - 2 * kFixedFrame;

    auto* title = new QLabel(QCoreApplication::translate("HelpWindows", "OrivaのKavalo"), this);
    title->setObjectName("lblTitle");
    title->setFont(japanese_font(kPGothic, 14, true));
    title->setGeometry(16, 12, width - 32, 28);

    auto* version = new QLabel(QStringLiteral("Ver1.10"), this);
    version->setObjectName("lblVersion");
    version->setFont(default_ui_font());
    version->setGeometry(16, 44, width - 32, 20);

    // Right-aligned with a margin of 16: at a width of 376 the button starts at 279.
    ok_button_ = close_button(this, QStringLiteral("OK"), QRect(width - 16 - 81, 64, 81, 25));
    // The outer height of 128 less 6 for the borders and 19 for the title bar leaves 103, which is
    // 14 below the button's end at 89.
    setFixedSize(width, twips_to_px(1920) - 2 * kFixedFrame - kCaption);
    center_on_screen(this);
}

}  // namespace kavalo
