// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/review_chart.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace kavalo {

namespace {
// Looks texts up in the replay window's context. Each caller still wraps its literal in
// QT_TRANSLATE_NOOP with that same context, as the translation tools cannot collect a text from
// the variable passed here.
QString tr_k(const char* s) {
    return QCoreApplication::translate("ReplayWindow", s);
}
}  // namespace

ReviewChart::ReviewChart(QWidget* parent) : ReviewGraph(parent) {
    setObjectName(QStringLiteral("review_graph"));
    made_series_ = new QLineSeries;
    made_series_->setName(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "選んだ手")));
    best_series_ = new QLineSeries;
    best_series_->setName(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "最善手")));
    QPen dashed(QColor(0x20, 0x80, 0x20));
    dashed.setStyle(Qt::DashLine);
    dashed.setWidth(2);
    best_series_->setPen(dashed);
    current_series_ = new QScatterSeries;
    current_series_->setName(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "いまの手")));
    current_series_->setMarkerSize(11);
    current_series_->setColor(QColor(0xE0, 0x40, 0x00));
    chart_ = new QChart;
    // Series are drawn in the order they are added: the dashed best line lies under the made line,
    // and the marker on top of both. The chart takes ownership of them.
    for (QXYSeries* s :
         std::initializer_list<QXYSeries*>{best_series_, made_series_, current_series_})
        chart_->addSeries(s);
    x_axis_ = new QValueAxis;
    x_axis_->setTitleText(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "判断")));
    x_axis_->setLabelFormat(QStringLiteral("%d"));
    y_axis_ = new QValueAxis;
    y_axis_->setLabelFormat(QStringLiteral("%d"));
    // The review's measure, a charge (1000 below nothing for a game won): said over the graph,
    // where it is not cut as the axis's title is.
    chart_->setTitle(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "期待値（低いほど良い）")));
    chart_->addAxis(x_axis_, Qt::AlignBottom);
    chart_->addAxis(y_axis_, Qt::AlignLeft);
    // An axis can be attached only once both it and the series belong to the chart, so this has to
    // follow the addSeries and addAxis calls.
    for (QXYSeries* s :
         std::initializer_list<QXYSeries*>{best_series_, made_series_, current_series_}) {
        s->attachAxis(x_axis_);
        s->attachAxis(y_axis_);
    }
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    auto* view = new QChartView(chart_, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(240, 160);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    // Gives the empty graph usable axis ranges before the first review arrives.
    set_points({}, {});
}

// Replaces both lines and rescales the axes. Decision i is drawn at x = i + 1, so that the axis
// counts from 1; a best list shorter than made just ends its line early.
void ReviewChart::set_points(const std::vector<double>& made, const std::vector<double>& best) {
    made_ = made;
    QList<QPointF> m, b;
    std::vector<double> all;
    for (size_t i = 0; i < made.size(); ++i) {
        m.append(QPointF(static_cast<double>(i + 1), made[i]));
        all.push_back(made[i]);
        if (i < best.size()) {
            b.append(QPointF(static_cast<double>(i + 1), best[i]));
            all.push_back(best[i]);
        }
    }
    const auto [lowest, highest] = std::minmax_element(all.begin(), all.end());
    // For an empty list minmax_element returns the end iterator, which must not be dereferenced.
    const double low = all.empty() ? 0 : *lowest, high = all.empty() ? 0 : *highest;
    made_series_->setPointsVisible(m.size() <= 60);
    made_series_->replace(m);
    best_series_->replace(b);
    // Counting at least 2 keeps the axis from collapsing when there are no decisions or just one.
    const double last = std::max<double>(2, static_cast<double>(m.size()));
    x_axis_->setRange(0.5, last + 0.5);
    x_axis_->setTickType(QValueAxis::TicksDynamic);
    x_axis_->setTickAnchor(1);
    // Keeps the labels to about eight whole numbers: 40 decisions give a step of 5, with ticks at
    // 1, 6, 11 and so on.
    x_axis_->setTickInterval(std::max(1.0, std::ceil(last / 8)));
    // Eight percent of the span, but at least 20, so that equal values still get a range with some
    // height; the 20 applies up to a span of 250.
    const double margin = std::max(20.0, (high - low) * 0.08);
    y_axis_->setRange(low - margin, high + margin);
    y_axis_->applyNiceNumbers();
    const int keep = current_;
    // set_current returns early when the index is unchanged, yet the marker's height may have
    // changed with the new points. -2 equals no index it can arrive at, so the marker is redrawn,
    // or cleared if the kept index is now out of range.
    current_ = -2;
    set_current(keep);
}

void ReviewChart::set_current(int decision) {
    // An index outside the points counts as none, which also protects the access to made_ below.
    if (decision < 0 || decision >= static_cast<int>(made_.size())) decision = -1;
    if (decision == current_) return;
    current_ = decision;
    if (decision < 0)
        current_series_->clear();
    else
        current_series_->replace(QList<QPointF>{
            {static_cast<double>(decision + 1), made_[static_cast<size_t>(decision)]}});
}

}  // namespace kavalo
