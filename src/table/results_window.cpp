/*
 * Lays out a match's results as a fixed grid of labels and fills it from the engine's result
 * cells. The constructor builds and places every label once, and refresh only replaces their
 * texts, so it can be called again after each game on the same window. The engine's columns have
 * twelve rows while the grid shows thirteen: display_row opens the gap for the streak bonus, which
 * bonus_text derives from the column's other cells.
 */
#include "table/results_window.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "table/ui_text.h"

namespace kavalo {

namespace {
constexpr int kMargin = 12;
constexpr int kMinHeadW = 84;  // row heads, wider when a head needs it
constexpr int kColW = 100;     // one player
constexpr int kHeadH = 28;     // column heads
constexpr int kRowH = 24;

// Indexed by the engine's row, so the order must follow results_cell; the bonus has no row there
// and keeps its head apart. The macro only marks the texts for translation, and the constructor
// looks them up.
const char* const kRowHeads[ResultsWindow::kRows] = {
    QT_TRANSLATE_NOOP("ResultsWindow", "１回戦"), QT_TRANSLATE_NOOP("ResultsWindow", "２回戦"),
    QT_TRANSLATE_NOOP("ResultsWindow", "３回戦"), QT_TRANSLATE_NOOP("ResultsWindow", "４回戦"),
    QT_TRANSLATE_NOOP("ResultsWindow", "５回戦"), QT_TRANSLATE_NOOP("ResultsWindow", "６回戦"),
    QT_TRANSLATE_NOOP("ResultsWindow", "７回戦"), QT_TRANSLATE_NOOP("ResultsWindow", "８回戦"),
    QT_TRANSLATE_NOOP("ResultsWindow", "９回戦"), QT_TRANSLATE_NOOP("ResultsWindow", "１０回戦"),
    QT_TRANSLATE_NOOP("ResultsWindow", "合計"),   QT_TRANSLATE_NOOP("ResultsWindow", "順位")};
const char* const kBonusHead = QT_TRANSLATE_NOOP("ResultsWindow", "連勝ボーナス");

// Where each of the engine's rows stands: the bonus row goes in before the total.
int display_row(int r) {
    // Games 0-9 stay where they are, the total moves from 10 to 11 and the place from 11 to 12,
    // leaving grid row 10 free.
    return r < ResultsWindow::kTotalRow ? r : r + 1;
}

// False for a blank or non-numeric cell; value is then 0, because toLongLong's result is stored
// either way.
bool number_in(const std::string& cell, qint64& value) {
    bool ok = false;
    value = QString::fromStdString(cell).trimmed().toLongLong(&ok);
    return ok;
}
}  // namespace

ResultsWindow::ResultsWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form2");
    setWindowTitle(QCoreApplication::translate("ResultsWindow", "対戦結果"));
    const QFont font = japanese_font(kPGothic, 11);
    const QFont numbers = japanese_font(kGothic, 11);

    QStringList heads;
    for (const char* h : kRowHeads) heads << QCoreApplication::translate("ResultsWindow", h);
    const QString bonusHead = QCoreApplication::translate("ResultsWindow", kBonusHead);
    const QFontMetrics fm(font);
    int headW = kMinHeadW;
    // The bonus head is measured with the others, since all heads share one column and the
    // players' columns start where it ends.
    for (const QString& h : heads + QStringList{bonusHead})
        headW = std::max(headW, fm.horizontalAdvance(h) + 8);  // frame and a little air

    for (int i = 0; i < 4; ++i) {
        name_labels_[static_cast<size_t>(i)] =
            sunken_label(this, QStringLiteral("lblname(%1)").arg(i),
                         QRect(kMargin + headW + i * kColW, kMargin, kColW, kHeadH), font);
        QPalette pal = name_labels_[static_cast<size_t>(i)]->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
        name_labels_[static_cast<size_t>(i)]->setPalette(pal);
    }
    // Takes a grid row, not an engine row: grid row 0 starts at 12 + 28 = 40 and the bonus row 10
    // at 280.
    auto rowY = [](int shown) { return kMargin + kHeadH + shown * kRowH; };
    for (int r = 0; r < kRows; ++r) {
        const int y = rowY(display_row(r));
        // Object names carry the engine's row, the position the grid row: row(10) is the total,
        // though it is drawn in grid row 11.
        sunken_label(this, QStringLiteral("row(%1)").arg(r), QRect(kMargin, y, headW, kRowH), font)
            ->setText(heads[r]);
        for (int p = 0; p < 4; ++p)
            cells_[static_cast<size_t>(p)][static_cast<size_t>(r)] =
                sunken_label(this, QStringLiteral("lblten%1(%2)").arg(p + 1).arg(r),
                             QRect(kMargin + headW + p * kColW, y, kColW, kRowH), numbers);
    }
    const int bonusY = rowY(kTotalRow);
    sunken_label(this, QStringLiteral("row(bonus)"), QRect(kMargin, bonusY, headW, kRowH), font)
        ->setText(bonusHead);
    for (int p = 0; p < 4; ++p)
        bonus_cells_[static_cast<size_t>(p)] =
            sunken_label(this, QStringLiteral("lblbonus%1").arg(p + 1),
                         QRect(kMargin + headW + p * kColW, bonusY, kColW, kRowH), numbers);

    const int width = 2 * kMargin + headW + 4 * kColW;
    // One row more than kRows because of the bonus: 13 rows end at 40 + 13 * 24 = 352.
    const int gridBottom = rowY(kRows + 1);
    ok_button_ = new QPushButton(QCoreApplication::translate("ResultsWindow", "ＯＫ"), this);
    ok_button_->setObjectName("Command1");
    ok_button_->setFont(font);
    ok_button_->setGeometry((width - 96) / 2, gridBottom + kMargin, 96, 32);
    ok_button_->setDefault(true);
    connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);  // accept() hides
    setFixedSize(width, gridBottom + 2 * kMargin + 32);
}

void ResultsWindow::refresh(const ProgramData& pd) {
    // member_name counts players from 1, the label arrays and results_cell from 0.
    for (int i = 0; i < 4; ++i)
        name_labels_[static_cast<size_t>(i)]->setText(
            QString::fromStdString(pd.member_name(i + 1)));
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < kRows; ++r)
            cells_[static_cast<size_t>(p)][static_cast<size_t>(r)]->setText(
                QString::fromStdString(pd.results_cell[p][r]));
    for (int p = 0; p < 4; ++p)
        bonus_cells_[static_cast<size_t>(p)]->setText(bonus_text(pd.results_cell[p]));
}

// The engine changes a total, not a game's points, on a streak of wins (half or -100 at three,
// the others doubled at five, 99999 at ten); this row is the difference, so that the column
// adds up to the total it shows.
QString ResultsWindow::bonus_text(const std::string (&column)[kRows]) {
    qint64 total = 0;
    // Without this check a total still blank would count as 0 and show the games' sum as a
    // negative bonus.
    if (!number_in(column[kTotalRow], total)) return {};
    qint64 games = 0;
    // Stops before the total, so neither it nor the place is added in; games not played yet are
    // blank and add nothing.
    for (int r = 0; r < kTotalRow; ++r) {
        qint64 v = 0;
        if (number_in(column[r], v)) games += v;
    }
    const qint64 bonus = total - games;
    if (bonus == 0) return {};
    // Games adding up to 300 give "+150" with a total of 450 and "-150" with a total of 150; only
    // the plus sign has to be added by hand.
    return bonus > 0 ? QStringLiteral("+%1").arg(bonus) : QString::number(bonus);
}

}  // namespace kavalo
