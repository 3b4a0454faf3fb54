#include "table/help_windows.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "table/ui_text.h"

namespace kavalo {

namespace {
constexpr int kTwips = 15;
constexpr int kFixedFrame = 3;  // the fixed dialog border on each side
constexpr int kCaption = 19;    // the title bar, part of the outer height

// Twips to the nearest pixel (a fifteenth is never a half).
int tw(int twips) {
    return (twips + kTwips / 2) / kTwips;
}

constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                         Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint;

// The rules in four blocks (lines 1-8, 9-17, 18-26, 27-34).
const char* const kRules[34] = {
    "□ルール",
    "　　１．ゲームは１０回戦制で点数が１番低い人が勝ちになります。",
    "　　２．４人で７枚ずつ手札を配ります。",
    "　　　　親からさらに1枚カードを引いて役があれば場に出して1枚場に捨てます｡",
    "　　　　役がない場合は1枚場に捨てます｡役を出すか出さないかは自由ですが、",
    "　　　　手札を多く持っていると負けたときの点数が高くなります。",
    "　　　　最初に手札が無くなった人が1位になります｡",
    "　　　　それ以外のプレイヤーは順位と点数が付けられます｡1位はゼロ点です｡",
    "　　３．点数の計算方法",
    "　　　　１から１３まで１０点から１３０点。数字×１０点で計算します。",
    "　　　　ただし､7を持っている枚数分点数が倍になっていきます｡",
    "　　　　例えば､7を2枚持っていると点数が4倍になります｡",
    "　　４．あがり方",
    "　　　　①【チートイツ】になったとき。",
    "　　　　　これで上がると他のプレイヤーの点数が2倍になります｡",
    "　　　　②手札が無くなったとき｡",
    "　　　　※場札が2順したらドローです｡",
    "　　５．役の説明",
    "　　　　①【チートイツ】　同じ数字が２枚ずつ揃うと上がりです。",
    "　　　　　　　　　　　　　　鳴く場合はどのプレイヤーでも宣言できます｡",
    "　　　　②【カン】　　　　同じ数字が４枚揃うと場に出すことができます。",
    "　　　　　　　　　　　　　　鳴く場合はどのプレイヤーでも宣言できます｡",
    "　　　　③【ポン】　　　　同じ数字が３枚揃うと場に出すことができます。",
    "　　　　　　　　　　　　　　鳴く場合はどのプレイヤーでも宣言できます｡",
    "　　　　④【チー】　　　　連続する同じマークの数字が３枚揃うと場に出すことができます。",
    "　　　　　　　　　　　　　　鳴く場合は次のプレイヤーのみ宣言できます｡",
    "　　　　※同時に複数の宣言があるときはチートイツ＞カン＞ポン＞チーの順で",
    "　　　　　優先順位の高い人のみ出すことが出来ます。",
    "　　　　⑤【７】　　　　　７のカードは単独で場に出すことができます。",
    "　　６．自分自身が役を１枚以上場に出しているときは、場に付けることができます。",
    "　　７．３連勝したプレイヤーはボーナスとしてそれまでの得点が半分になります。",
    "　　８．５連勝したらボーナスとして他のプレイヤーの得点が２倍になります。",
    "　　９．最後にベストテンのランキングが表示されます。",
    "　　10．ジョーカーは使用しません。",
};

// The one button: default (Enter) and cancel (Esc: QDialog's reject) at once.
QPushButton* close_button(QDialog* d, const QString& caption, const QRect& g) {
    auto* b = new QPushButton(caption, d);
    b->setObjectName("cmdOK");
    b->setGeometry(g);
    b->setDefault(true);
    b->setFont(default_ui_font());
    QObject::connect(b, &QPushButton::clicked, d, &QDialog::accept);
    return b;
}
}  // namespace

QString rules_text() {
    QStringList blocks;
    for (auto [first, last] : {std::pair{1, 8}, {9, 17}, {18, 26}, {27, 34}}) {
        QStringList block;
        for (int i = first; i <= last; ++i) block << QString::fromUtf8(kRules[i - 1]);
        blocks << block.join(QLatin1String("\r\n"));
    }
    return blocks.join(QLatin1String("\r\n"));
}

frmTip::frmTip(QWidget* parent) : QDialog(parent, kFixedDialog) {
    setObjectName("frmTip");
    setWindowTitle(QStringLiteral("ルール説明"));

    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    label1_->setTextFormat(Qt::PlainText);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label1_->setLineWidth(1);
    label1_->setAutoFillBackground(true);
    label1_->setBackgroundRole(QPalette::ToolTipBase);
    label1_->setForegroundRole(QPalette::ToolTipText);
    // The 34 lines fill the label exactly in the classic 12-pixel face; the IPA face runs a
    // little wider and taller, so one pixel less keeps every line whole.
    QFont font = default_ui_font();
    font.setPixelSize(11);
    label1_->setFont(font);
    label1_->setGeometry(tw(240), tw(240), tw(6855), tw(6255));
    QString text = rules_text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    label1_->setText(text);

    cmdOK_ =
        close_button(this, QStringLiteral("閉じる"), QRect(tw(3000), tw(6720), tw(1215), tw(375)));
    // 7335 twips wide; tall enough for the button below the label.
    setFixedSize(tw(7335) - 2 * kFixedFrame, cmdOK_->geometry().bottom() + 1 + tw(240) / 2);
    center_on_screen(this);
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent, kFixedDialog) {
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    const int width = tw(5730) - 2 * kFixedFrame;

    auto* title = new QLabel(QStringLiteral("OrivaのKavalo"), this);
    title->setObjectName("lblTitle");
    title->setFont(japanese_font(kPGothic, 14, true));
    title->setGeometry(16, 12, width - 32, 28);

    auto* version = new QLabel(QStringLiteral("Ver1.10"), this);
    version->setObjectName("lblVersion");
    version->setFont(default_ui_font());
    version->setGeometry(16, 44, width - 32, 20);

    cmdOK_ = close_button(this, QStringLiteral("OK"), QRect(width - 16 - 81, 64, 81, 25));
    setFixedSize(width, tw(1920) - 2 * kFixedFrame - kCaption);
    center_on_screen(this);
}

}  // namespace kavalo
