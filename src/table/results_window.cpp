#include "table/results_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "table/ui_text.h"

namespace kavalo {

namespace {
constexpr int kMargin = 12;
constexpr int kHeadW = 84;  // row heads
constexpr int kColW = 100;  // one player
constexpr int kHeadH = 28;  // column heads
constexpr int kRowH = 24;

const char* const kRowHeads[ResultsWindow::kRows] = {
    QT_TRANSLATE_NOOP("Kavalo", "１回戦"), QT_TRANSLATE_NOOP("Kavalo", "２回戦"),
    QT_TRANSLATE_NOOP("Kavalo", "３回戦"), QT_TRANSLATE_NOOP("Kavalo", "４回戦"),
    QT_TRANSLATE_NOOP("Kavalo", "５回戦"), QT_TRANSLATE_NOOP("Kavalo", "６回戦"),
    QT_TRANSLATE_NOOP("Kavalo", "７回戦"), QT_TRANSLATE_NOOP("Kavalo", "８回戦"),
    QT_TRANSLATE_NOOP("Kavalo", "９回戦"), QT_TRANSLATE_NOOP("Kavalo", "１０回戦"),
    QT_TRANSLATE_NOOP("Kavalo", "合計"),   QT_TRANSLATE_NOOP("Kavalo", "順位")};

QLabel* grid_label(QWidget* parent, const QString& name, const QRect& g, const QFont& font) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(font);
    l->setGeometry(g);
    return l;
}
}  // namespace

ResultsWindow::ResultsWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form2");
    setWindowTitle(QCoreApplication::translate("Kavalo", "対戦結果"));
    const QFont font = japanese_font(kPGothic, 11);
    const QFont numbers = japanese_font(kGothic, 11);

    for (int i = 0; i < 4; ++i) {
        name_labels_[static_cast<size_t>(i)] =
            grid_label(this, QStringLiteral("lblname(%1)").arg(i),
                       QRect(kMargin + kHeadW + i * kColW, kMargin, kColW, kHeadH), font);
        QPalette pal = name_labels_[static_cast<size_t>(i)]->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
        name_labels_[static_cast<size_t>(i)]->setPalette(pal);
    }
    for (int r = 0; r < kRows; ++r) {
        const int y = kMargin + kHeadH + r * kRowH;
        grid_label(this, QStringLiteral("row(%1)").arg(r), QRect(kMargin, y, kHeadW, kRowH), font)
            ->setText(QCoreApplication::translate("Kavalo", kRowHeads[r]));
        for (int p = 0; p < 4; ++p)
            cells_[static_cast<size_t>(p)][static_cast<size_t>(r)] =
                grid_label(this, QStringLiteral("lblten%1(%2)").arg(p + 1).arg(r),
                           QRect(kMargin + kHeadW + p * kColW, y, kColW, kRowH), numbers);
    }

    const int width = 2 * kMargin + kHeadW + 4 * kColW;
    const int gridBottom = kMargin + kHeadH + kRows * kRowH;
    ok_button_ = new QPushButton(QCoreApplication::translate("Kavalo", "ＯＫ"), this);
    ok_button_->setObjectName("Command1");
    ok_button_->setFont(font);
    ok_button_->setGeometry((width - 96) / 2, gridBottom + kMargin, 96, 32);
    ok_button_->setDefault(true);
    connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);  // accept() hides
    setFixedSize(width, gridBottom + 2 * kMargin + 32);
}

void ResultsWindow::refresh(const ProgramData& pd) {
    for (int i = 0; i < 4; ++i)
        name_labels_[static_cast<size_t>(i)]->setText(
            QString::fromStdString(pd.member_name(i + 1)));
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < kRows; ++r)
            cells_[static_cast<size_t>(p)][static_cast<size_t>(r)]->setText(
                QString::fromStdString(pd.results_cell[p][r]));
}

}  // namespace kavalo
