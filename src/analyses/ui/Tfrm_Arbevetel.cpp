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

// Four series in their order, "Nettó", "Bruttó" (bars), "Nettó átlag",
// "Bruttó átlag" (lines); the net chart drops the fourth and then the
// second, the gross chart the third and then the first.
void Tfrm_Arbevetel::buildChart() {
    QChart* c = chart();
    const int months = int(m_sums.size());
    double netSum = 0, grossSum = 0;
    auto* netSet = new QBarSet(QStringLiteral("Nettó"));
    auto* grossSet = new QBarSet(QStringLiteral("Bruttó"));
    netSet->setColor(Qt::blue);
    grossSet->setColor(Qt::red);
    QStringList labels;
    for (const MonthSum& m : m_sums) {
        *netSet << m.netto;
        *grossSet << m.brutto;
        netSum += m.netto;
        grossSum += m.brutto;
        labels << m.idoszak;
    }
    auto* netBars = new QBarSeries;
    netBars->setName(QStringLiteral("Nettó"));
    netBars->append(netSet);
    auto* grossBars = new QBarSeries;
    grossBars->setName(QStringLiteral("Bruttó"));
    grossBars->append(grossSet);
    auto* netAverage = new QLineSeries;
    netAverage->setName(QStringLiteral("Nettó átlag"));
    netAverage->setColor(Qt::red);
    auto* grossAverage = new QLineSeries;
    grossAverage->setName(QStringLiteral("Bruttó átlag"));
    grossAverage->setColor(Qt::blue);
    for (int i = 0; i < months; ++i) {
        netAverage->append(i, netSum / months);
        grossAverage->append(i, grossSum / months);
    }
    for (QLineSeries* line : {netAverage, grossAverage}) {
        QPen pen = line->pen();
        pen.setWidth(2);
        line->setPen(pen);
        line->setPointsVisible(months == 1);
    }
    QList<QAbstractSeries*> series{netBars, grossBars, netAverage, grossAverage};
    for (QAbstractSeries* s : series)
        c->addSeries(s);
    const int removed[2] = {m_gross ? 2 : 3, m_gross ? 0 : 1};
    for (int index : removed) {
        c->removeSeries(series[index]);
        delete series[index];
    }

    auto* axisX = new QBarCategoryAxis;
    axisX->append(labels);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    double top = 0, bottom = 0;
    for (const MonthSum& m : m_sums) {
        const double v = m_gross ? m.brutto : m.netto;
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
