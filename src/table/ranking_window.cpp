/*
 * Builds a modal-style grid of the ranking and runs the confirmed clearing of it. The constructor
 * lays out header, places and value labels at fixed twip positions, then copies the texts out of
 * the ProgramData it is given, so later changes to that data do not show in an open window. The
 * clearing function works apart from the window: it asks, writes through the retry helper, and
 * reads the settings back into the same ProgramData whatever the answer was. An open ranking is
 * therefore refreshed only by building a new window.
 */
#include "table/ranking_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "settings/settings.h"
#include "table/message_box.h"
#include "table/save_failure.h"
#include "table/twips.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {
// Labels are 375 twips high while the rows stand 360 apart, so neighbouring sunken borders overlap
// by 15 twips instead of leaving a gap.
constexpr int kLabelH = 375 / kTwipsPerPixel;

// The place column, in full-width digits.
constexpr std::array<const char*, 10> kPlaces = {
    QT_TRANSLATE_NOOP("Kavalo", "１位"), QT_TRANSLATE_NOOP("Kavalo", "２位"),
    QT_TRANSLATE_NOOP("Kavalo", "３位"), QT_TRANSLATE_NOOP("Kavalo", "４位"),
    QT_TRANSLATE_NOOP("Kavalo", "５位"), QT_TRANSLATE_NOOP("Kavalo", "６位"),
    QT_TRANSLATE_NOOP("Kavalo", "７位"), QT_TRANSLATE_NOOP("Kavalo", "８位"),
    QT_TRANSLATE_NOOP("Kavalo", "９位"), QT_TRANSLATE_NOOP("Kavalo", "１０位"),
};

QLabel* cell(QWidget* parent, const QString& name, int leftTw, int widthTw, int topTw,
             const QFont& font, const QColor& color) {
    QLabel* l = sunken_label(
        parent, name, QRect(twips_to_px(leftTw), twips_to_px(topTw), twips_to_px(widthTw), kLabelH),
        font);
    // palette() gives the label's current palette; the colour takes effect only once the changed
    // copy is set back.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}
}  // namespace

RankingWindow::RankingWindow(const ProgramData& pd, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("Form3");
    setWindowTitle(QCoreApplication::translate("Kavalo", "ランキング"));
    const QFont head = japanese_font(kPGothic, 12);
    const QFont body = japanese_font(kGothic, 12);
    const QColor blue(0, 0, 0xFF), black(Qt::black);

    struct Column {
        std::array<QLabel*, 11>* labels;
        const char* name;
        const char* head;
        int left, width;
    };
    const Column columns[] = {
        {&name_labels_, "lblname", QT_TRANSLATE_NOOP("Kavalo", "名前"), 1320, 1095},
        {&score_labels_, "lblten", QT_TRANSLATE_NOOP("Kavalo", "得点"), 2400, 1095},
        {&date_labels_, "lbldate", QT_TRANSLATE_NOOP("Kavalo", "日付"), 3480, 1300},
        {&time_labels_, "lbltime", QT_TRANSLATE_NOOP("Kavalo", "時間"), 4800, 1305}};
    // Index 0 is the header at 240 twips and row n stands at 600 + 360 * (n - 1), so row 10 is at
    // 3840. The place labels below count from 0, and their i = 9 lands on the same 3840.
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        (*c.labels)[0] = cell(this, name + "(0)", c.left, c.width, 240, head, blue);
        (*c.labels)[0]->setText(QCoreApplication::translate("Kavalo", c.head));
        for (int n = 1; n <= 10; ++n)
            (*c.labels)[static_cast<size_t>(n)] =
                cell(this, QStringLiteral("%1(%2)").arg(name).arg(n), c.left, c.width,
                     600 + 360 * (n - 1), body, black);
    }
    for (int i = 0; i < 10; ++i) {
        place_labels_[static_cast<size_t>(i)] =
            cell(this, QStringLiteral("Label2(%1)").arg(i), 240, 1095, 600 + 360 * i, head, black);
        place_labels_[static_cast<size_t>(i)]->setText(
            QCoreApplication::translate("Kavalo", kPlaces[static_cast<size_t>(i)]));
    }

    ok_button_ = new QPushButton(QCoreApplication::translate("Kavalo", "ＯＫ"), this);
    ok_button_->setObjectName("Command1");
    ok_button_->setFont(head);
    ok_button_->setGeometry(twips_to_px(2520), twips_to_px(4440), twips_to_px(1215),
                            twips_to_px(495));
    ok_button_->setDefault(true);
    connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);

    // The ranking is read by places 1 to 10, the same numbers as the label indexes, since slot 0
    // is taken by the header.
    for (int n = 1; n <= 10; ++n) {
        name_labels_[static_cast<size_t>(n)]->setText(QString::fromStdString(pd.ranking.name(n)));
        score_labels_[static_cast<size_t>(n)]->setText(QString::number(pd.ranking.total(n)));
        date_labels_[static_cast<size_t>(n)]->setText(QString::fromStdString(pd.ranking.date(n)));
        time_labels_[static_cast<size_t>(n)]->setText(QString::fromStdString(pd.ranking.time(n)));
    }

    // 6495 twips wide; tall enough for the button below the grid.
    resize(twips_to_px(6495) - 8, twips_to_px(4440) + twips_to_px(495) + 8);
    center_on_screen(this);
}

// The two questions nest: the write happens only after OK, and the confirmation appears only after
// a successful write.
bool ranking_clear(QWidget* parent, ProgramData& pd, LoadReport* report) {
    if (show_message_box(parent,
                         QCoreApplication::translate(
                             "Kavalo", "現在のランキング情報をクリアします。よろしいですか？"),
                         QCoreApplication::translate("Kavalo", "ランキングのクリア"),
                         Buttons::OkCancel, Icon::Exclamation,
                         QStringLiteral("rankingClearQuestion")) == Answer::Ok) {
        // One atomic write: a crash leaves the old ranking or the cleared one, never half of it.
        if (save_with_retry(parent, QCoreApplication::translate("Kavalo", "ランキングのクリア"),
                            [&] { return clear_ranking(pd); })) {
            show_message_box(
                parent, QCoreApplication::translate("Kavalo", "ランキング情報をクリアしました。"),
                QCoreApplication::translate("Kavalo", "クリア完了！"), Buttons::Ok,
                Icon::Information, QStringLiteral("rankingClearDone"));
        }
    }
    // Runs after a refusal or a failed write too, so that pd holds what the file holds. Only
    // LoadResult::Error counts as failure here; other outcomes are left to the report.
    return load_settings(pd, report) != LoadResult::Error;
}

}  // namespace kavalo
