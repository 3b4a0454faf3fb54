#include "table/statistics_window.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "history/history_db.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {
QTableWidgetItem* number_item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
}  // namespace

QString average_text(double average) {
    return QString::number(average, 'f', 1);
}

StatisticsWindow::StatisticsWindow(HistoryDatabase* db, int32_t ranking_threshold,
                                   const std::string& select, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      db_(db),
      threshold_value_(ranking_threshold) {
    setObjectName(QStringLiteral("StatisticsWindow"));
    setWindowTitle(QCoreApplication::translate("StatisticsWindow", "成績"));
    const QFont body = japanese_font(kPGothic, 11);
    setFont(body);
    if (db_ && db_->ok()) figures_ = db_->character_stats();

    table_ = new QTableWidget(static_cast<int>(figures_.size()), 6, this);
    table_->setObjectName(QStringLiteral("statistics_table"));
    table_->setHorizontalHeaderLabels({
        QCoreApplication::translate("StatisticsWindow", "名前"),
        QCoreApplication::translate("StatisticsWindow", "対戦数"),
        QCoreApplication::translate("StatisticsWindow", "１位"),
        QCoreApplication::translate("StatisticsWindow", "平均"),
        QCoreApplication::translate("StatisticsWindow", "最高"),
        QCoreApplication::translate("StatisticsWindow", "ﾁｰﾄｲﾂ"),
    });
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    int chosen = 0;
    for (size_t i = 0; i < figures_.size(); ++i) {
        const CharacterStats& c = figures_[i];
        const int row = static_cast<int>(i);
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(c.name)));
        table_->setItem(row, 1, number_item(QString::number(c.matches)));
        table_->setItem(row, 2, number_item(QString::number(c.wins)));
        // A character that only has ﾁｰﾄｲﾂ of unfinished matches has no totals yet.
        table_->setItem(row, 3, number_item(c.matches ? average_text(c.average) : QString()));
        table_->setItem(row, 4, number_item(c.matches ? QString::number(c.best) : QString()));
        table_->setItem(row, 5, number_item(QString::number(c.tietoi)));
        if (c.name == select) chosen = row;
    }
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->setMinimumHeight(150);
    // Wide enough for every column's header (ﾁｰﾄｲﾂ, the last, was cut) and a name.
    {
        int need = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width() +
                   table_->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM"));
        for (int col = 1; col < table_->columnCount(); ++col)
            need += table_->horizontalHeader()->sectionSizeHint(col) + 8;
        table_->setMinimumWidth(need);
    }

    totals_ = new QLineSeries;
    totals_->setName(QCoreApplication::translate("StatisticsWindow", "合計点"));
    threshold_ = new QLineSeries;
    threshold_->setName(QCoreApplication::translate("StatisticsWindow", "ランキング１０位"));
    QPen dashed(QColor(0xCC, 0x00, 0x00));
    dashed.setStyle(Qt::DashLine);
    dashed.setWidth(2);
    threshold_->setPen(dashed);
    chart_ = new QChart;
    chart_->addSeries(totals_);
    chart_->addSeries(threshold_);
    x_axis_ = new QValueAxis;
    x_axis_->setTitleText(QCoreApplication::translate("StatisticsWindow", "対戦"));
    x_axis_->setLabelFormat(QStringLiteral("%d"));
    y_axis_ = new QValueAxis;
    y_axis_->setTitleText(QCoreApplication::translate("StatisticsWindow", "合計点"));
    y_axis_->setLabelFormat(QStringLiteral("%d"));
    chart_->addAxis(x_axis_, Qt::AlignBottom);
    chart_->addAxis(y_axis_, Qt::AlignLeft);
    for (QLineSeries* s : {totals_, threshold_}) {
        s->attachAxis(x_axis_);
        s->attachAxis(y_axis_);
    }
    chart_->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart_, this);
    view->setObjectName(QStringLiteral("statistics_chart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(560, 300);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QCoreApplication::translate("StatisticsWindow", "ＯＫ"),
                                         QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The recorded games, newest match first, each opened in the replay window: the window is
    // the table's (table/replay_window.h), which this window, loaded as a module, does not hold.
    QPushButton* games =
        buttons->addButton(QCoreApplication::translate("StatisticsWindow", "ゲームを見る…"),
                           QDialogButtonBox::ActionRole);
    games->setObjectName(QStringLiteral("btn_games"));
    games->setAutoDefault(false);  // the table connects it (table/table_history.cpp)

    // With no finished match there is nothing to list or draw: say so instead.
    empty_note_ = new QLabel(
        QCoreApplication::translate(
            "StatisticsWindow",
            "まだ終わった対戦はありません。\n１０回戦を終えると、ここに成績が表示されます。"),
        this);
    empty_note_->setObjectName(QStringLiteral("statistics_empty"));
    empty_note_->setAlignment(Qt::AlignCenter);
    empty_note_->setMinimumSize(560, 200);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(view, 1);
    layout->addWidget(empty_note_, 1);
    layout->addWidget(buttons);
    const bool none_finished = std::none_of(figures_.begin(), figures_.end(),
                                            [](const CharacterStats& c) { return c.matches > 0; });
    table_->setVisible(!none_finished);
    view->setVisible(!none_finished);
    empty_note_->setVisible(none_finished);

    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { choose(row); });
    if (!figures_.empty()) {
        table_->selectRow(chosen);
        choose(chosen);
    } else {
        choose(-1);
    }
}

void StatisticsWindow::choose(int row) {
    QList<QPointF> points;
    QString title;
    if (row >= 0 && row < static_cast<int>(figures_.size()) && db_ && db_->ok()) {
        const CharacterStats& c = figures_[static_cast<size_t>(row)];
        title = QString::fromStdString(c.name);
        const std::vector<MatchTotal> totals = db_->totals_of(c.name);
        points.reserve(static_cast<qsizetype>(totals.size()));
        for (size_t i = 0; i < totals.size(); ++i) {
            points.append(QPointF(static_cast<double>(i + 1), totals[i].total));
        }
    }
    if (points.isEmpty() && !title.isEmpty())
        title +=
            QCoreApplication::translate("StatisticsWindow", "（終わった対戦はまだありません）");
    chart_->setTitle(title);
    // At least two matches wide, so that the ranking line shows before the second match.
    const double last = std::max<double>(2, static_cast<double>(points.size()));
    // The axis comes from the totals (and the ranking line when there is one), never from
    // an empty ranking row's 10000.
    const bool line = threshold_value_ != kNoRankingLine;
    double low = 0, high = 0;
    bool any = false;
    auto take = [&](double v) {
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    };
    for (const QPointF& p : points) take(p.y());
    if (line) take(threshold_value_);
    // Markers only while they can be told apart.
    totals_->setPointsVisible(points.size() <= 200);
    totals_->replace(points);
    if (line)
        threshold_->replace(QList<QPointF>{{1, static_cast<double>(threshold_value_)},
                                           {last, static_cast<double>(threshold_value_)}});
    else
        threshold_->clear();
    threshold_->setVisible(line);
    // No legend entry for a line that is not drawn.
    for (QLegendMarker* m : chart_->legend()->markers(threshold_)) m->setVisible(line);
    // Half a match on either side: the first point stands off the y axis. Ticks on whole
    // matches, at most about ten.
    x_axis_->setRange(0.5, last + 0.5);
    x_axis_->setTickType(QValueAxis::TicksDynamic);
    x_axis_->setTickAnchor(1);
    x_axis_->setTickInterval(std::max(1.0, std::ceil(last / 10)));
    // A margin on both sides, so that no point sits on an axis (a lone point included).
    const double margin = std::max({50.0, (high - low) * 0.1, std::abs(high) * 0.05});
    y_axis_->setRange(low - margin, high + margin);
    y_axis_->applyNiceNumbers();
}

}  // namespace kavalo
