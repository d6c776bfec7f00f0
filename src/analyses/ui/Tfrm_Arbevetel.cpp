#include "analyses/ui/Tfrm_Arbevetel.h"

#include "analyses/ui/AnalysisSupport.h"
#include "common/Database.h"
#include "core/Dialogs.h"
#include "printing/InvoicePrint.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace orvix::ui {

Tfrm_Arbevetel::Tfrm_Arbevetel(Database& db, const QDate& firstMonth, const QDate& lastMonth, bool gross,
                               QWidget* parent, Dialogs* dialogs)
    : ChartWindow(db, QStringLiteral("Tfrm_Arbevetel"), kRevenueTitle, QStringLiteral("Árbevétel.csv"), parent,
                  dialogs),
      m_first(firstMonth), m_last(lastMonth), m_gross(gross) {
    QAction* aLista = new QAction(QStringLiteral("Lista"), this);
    aLista->setObjectName(QStringLiteral("aLista"));
    connect(aLista, &QAction::triggered, this, &Tfrm_Arbevetel::printList);
    finishWindow({aLista});
    try {
        m_sums = revenueSums(db, m_first, m_last);
    } catch (const DbError& e) {
        this->dialogs().error(e.text());
    }
    buildChart();
}

// The two series the chart keeps (the bars of the net or gross sums and
// their average line), as the revenue figures give them.
void Tfrm_Arbevetel::buildChart() {
    QChart* c = chart();
    const std::vector<ChartSeries> kept = revenueSeries(m_sums, m_gross);
    for (const ChartSeries& s : kept) {
        if (s.bars) {
            auto* set = new QBarSet(s.name);
            set->setColor(s.color);
            for (double v : s.values)
                *set << v;
            auto* bars = new QBarSeries;
            bars->setName(s.name);
            bars->append(set);
            c->addSeries(bars);
        } else {
            auto* line = new QLineSeries;
            line->setName(s.name);
            line->setColor(s.color);
            for (size_t i = 0; i < s.values.size(); ++i)
                line->append(double(i), s.values[i]);
            QPen pen = line->pen();
            pen.setWidth(2);
            line->setPen(pen);
            line->setPointsVisible(s.values.size() == 1);
            c->addSeries(line);
        }
    }

    auto* axisX = new QBarCategoryAxis;
    axisX->append(revenueLabels(m_sums));
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    double top = 0, bottom = 0;
    for (double v : kept.front().values) {
        top = std::max(top, v);
        bottom = std::min(bottom, v);
    }
    axisY->setRange(bottom, top > bottom ? top * 1.05 : 1);
    axisY->applyNiceNumbers();
    c->addAxis(axisX, Qt::AlignBottom);
    c->addAxis(axisY, Qt::AlignLeft);
    for (QAbstractSeries* s : c->series()) {
        s->attachAxis(axisX);
        s->attachAxis(axisY);
    }
    c->setTitle(QString());
    c->legend()->setVisible(true);
    c->legend()->setAlignment(Qt::AlignBottom);
}

QString Tfrm_Arbevetel::exportStatement() const {
    return revenueQuery(m_first, m_last).inlined();
}

void Tfrm_Arbevetel::printList() {
    outputListReport(
        this, dialogs(), printSetupFromApp().otherPrinter,
        [this] { return layOutRevenueReport(db(), m_first, m_last); },
        [this] { analysisOutputs().exportQuery(this, db(), exportStatement(), QStringLiteral("Árbevétel.csv")); });
}

} // namespace orvix::ui
