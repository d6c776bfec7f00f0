#include "analyses/ui/Tfrm_Megoszlas.h"

#include "common/Database.h"

#include <QChart>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>

namespace orvix::ui {

Tfrm_Megoszlas::Tfrm_Megoszlas(Database& db, const Period& period, QWidget* parent, Dialogs* dialogs)
    : ChartWindow(db, QStringLiteral("Tfrm_Megoszlas"), kCategoryTitle, QStringLiteral("megoszlás.csv"), parent,
                  dialogs),
      m_period(period) {
    finishWindow({});
    try {
        m_shares = categoryDistribution(db, period.from, period.to);
    } catch (const DbError& e) {
        this->dialogs().error(e.text());
    }
    auto* pie = new QPieSeries;
    for (const CategoryShare& s : m_shares) {
        QPieSlice* slice = pie->append(s.kategoria, s.osszar);
        slice->setLabelVisible(true);
    }
    QChart* c = chart();
    c->addSeries(pie);
    c->setTitle(QString());
    c->legend()->setVisible(false);
}

QString Tfrm_Megoszlas::exportStatement() const {
    return categoryQuery(m_period.from, m_period.to).inlined();
}

} // namespace orvix::ui
