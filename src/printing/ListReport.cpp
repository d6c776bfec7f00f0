#include "printing/ListReport.h"

namespace orvix {

void addListReportFooter(report::Report& r, const QString& title, const QString& reportName,
                         const QDateTime& printedAt, const QString& productLabel, double width) {
    report::TextStyle small;
    small.pointSize = 7;
    const auto text = [&](double x, double y, double w, const QString& t, report::Align a) {
        return report::text(QRectF(x, y, w, 3.2), t, small, a);
    };
    report::Band& foot = r.add(report::Band::Kind::PageFooter, 12);
    foot.items.push_back(report::line(0, 0.5, width, 0.5, 0.2));
    foot.items.push_back(text(0, 1.5, 60, productLabel, report::Align::Left));
    foot.items.push_back(text(0, 5, 60, QStringLiteral("oldal: {page}"), report::Align::Left));
    foot.items.push_back(text(60, 5, width - 120, report::kMakerWebAddress, report::Align::Center));
    foot.items.push_back(
        text(width - 60, 1.5, 60, printedAt.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")), report::Align::Right));
    foot.items.push_back(text(width - 60, 5, 60, title, report::Align::Right));
    foot.items.push_back(text(width - 60, 8.5, 60, reportName, report::Align::Right));
}

} // namespace orvix
