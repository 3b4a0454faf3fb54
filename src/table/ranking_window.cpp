#include "table/ranking_window.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "settings/settings.h"
#include "table/save_failure.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {
constexpr int kTwips = 15;
constexpr int kLabelH = 375 / kTwips;

// Twips to the nearest pixel (a fifteenth is never a half).
int tw(int twips) {
    return (twips + kTwips / 2) / kTwips;
}

QLabel* cell(QWidget* parent, const QString& name, int leftTw, int widthTw, int topTw,
             const QFont& font, const QColor& color) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setGeometry(tw(leftTw), tw(topTw), tw(widthTw), kLabelH);
    return l;
}
}  // namespace

Form3::Form3(const ProgramData& pd, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("Form3");
    setWindowTitle(QStringLiteral("ランキング"));
    const QFont head = japanese_font(kPGothic, 12);
    const QFont body = japanese_font(kGothic, 12);
    const QColor blue(0, 0, 0xFF), black(Qt::black);

    struct Column {
        std::array<QLabel*, 11>* labels;
        const char* name;
        const char* head;
        int left, width;
    };
    const Column columns[] = {{&lblname_, "lblname", "名前", 1320, 1095},
                              {&lblten_, "lblten", "得点", 2400, 1095},
                              {&lbldate_, "lbldate", "日付", 3480, 1300},
                              {&lbltime_, "lbltime", "時間", 4800, 1305}};
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        (*c.labels)[0] = cell(this, name + "(0)", c.left, c.width, 240, head, blue);
        (*c.labels)[0]->setText(QString::fromUtf8(c.head));
        for (int n = 1; n <= 10; ++n)
            (*c.labels)[static_cast<size_t>(n)] =
                cell(this, QStringLiteral("%1(%2)").arg(name).arg(n), c.left, c.width,
                     600 + 360 * (n - 1), body, black);
    }
    for (int i = 0; i < 10; ++i) {
        label2_[static_cast<size_t>(i)] =
            cell(this, QStringLiteral("Label2(%1)").arg(i), 240, 1095, 600 + 360 * i, head, black);
        // Full-width digits: "１位" .. "１０位"
        const QString digits = QString::number(i + 1);
        QString place;
        for (QChar ch : digits) place += QChar(ch.unicode() - u'0' + u'０');
        label2_[static_cast<size_t>(i)]->setText(place + QStringLiteral("位"));
    }

    command1_ = new QPushButton(QStringLiteral("ＯＫ"), this);
    command1_->setObjectName("Command1");
    command1_->setFont(head);
    command1_->setGeometry(tw(2520), tw(4440), tw(1215), tw(495));
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &QDialog::accept);

    for (int n = 1; n <= 10; ++n) {
        lblname_[static_cast<size_t>(n)]->setText(QString::fromStdString(pd.lank_name(n)));
        lblten_[static_cast<size_t>(n)]->setText(QString::number(pd.lank_ten(n)));
        lbldate_[static_cast<size_t>(n)]->setText(QString::fromStdString(pd.lank_date(n)));
        lbltime_[static_cast<size_t>(n)]->setText(QString::fromStdString(pd.lank_time(n)));
    }

    // 6495 twips wide; tall enough for the button below the grid.
    resize(tw(6495) - 8, tw(4440) + tw(495) + 8);
    center_on_screen(this);
}

bool ranking_clear(QWidget* parent, ProgramData& pd, LoadReport* report) {
    QMessageBox ask(QMessageBox::Warning, QStringLiteral("ランキングのクリア"),
                    QStringLiteral("現在のランキング情報をクリアします。よろしいですか？"),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    ask.setObjectName("rankingClearQuestion");
    ask.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    if (ask.exec() == QMessageBox::Ok) {
        // One atomic write: a crash leaves the old ranking or the cleared one, never half of it.
        if (save_with_retry(parent, QStringLiteral("ランキングのクリア"),
                            [&] { return clear_ranking(pd); })) {
            QMessageBox done(QMessageBox::Information, QStringLiteral("クリア完了！"),
                             QStringLiteral("ランキング情報をクリアしました。"), QMessageBox::Ok,
                             parent);
            done.setObjectName("rankingClearDone");
            done.exec();
        }
    }
    return load_settings(pd, report) != LoadResult::Error;
}

}  // namespace kavalo
