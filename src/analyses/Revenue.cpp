#include "analyses/Revenue.h"

#include "common/Database.h"
#include "core/Locale.h"
#include "core/TextUtil.h"
#include "printing/ListReport.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace orvix {

using report::Align;
using report::Band;

QString monthText(const QDate& month) {
    return month.toString(QStringLiteral("yyyyMM"));
}

std::optional<QDate> parseMonth(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})[.\\-]?(\\d{2})\\.?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    if (year < 1 || month < 1 || month > 12)
        return std::nullopt;
    return QDate(year, month, 1);
}

AnalysisQuery revenueQuery(const QDate& firstMonth, const QDate& lastMonth) {
    const QString month = QStringLiteral("SUBSTR(CAST(dat_kiadva AS VARCHAR(10)), 1, 4) || "
                                         "SUBSTR(CAST(dat_kiadva AS VARCHAR(10)), 6, 2)");
    // The type is compared as an expression ("prntip || ''") so that the
    // engine reads the range through the issue-date index rather than every
    // invoice of every year through the type index.
    return {QStringLiteral("SELECT %1 AS idoszak, SUM(netto) AS netto, SUM(brutto) AS brutto FROM szla "
                           "WHERE dat_kiadva BETWEEN ? AND ? AND storno = 'N' AND konyvelve = 'I' "
                           "AND prntip || '' IN ('S', 'M', 'J', 'W') GROUP BY %1 ORDER BY 1")
                .arg(month),
            {isoDate(monthStart(firstMonth)), isoDate(monthEnd(lastMonth))}};
}

std::vector<MonthSum> revenueSums(Database& db, const QDate& firstMonth, const QDate& lastMonth) {
    return readRows<MonthSum>(db, revenueQuery(firstMonth, lastMonth), [](const QSqlQuery& q) {
        return MonthSum{q.value(0).toString(), varFloat(q.value(1)), varFloat(q.value(2))};
    });
}

QStringList revenueLabels(const std::vector<MonthSum>& sums) {
    QStringList labels;
    for (const MonthSum& s : sums)
        labels << s.idoszak;
    return labels;
}

std::vector<ChartSeries> revenueSeries(const std::vector<MonthSum>& sums, bool gross) {
    ChartSeries bars{gross ? QStringLiteral("Bruttó") : QStringLiteral("Nettó"), true,
                     gross ? QColor(Qt::red) : QColor(Qt::blue), {}};
    double total = 0;
    for (const MonthSum& s : sums) {
        bars.values.push_back(gross ? s.brutto : s.netto);
        total += bars.values.back();
    }
    const double average = sums.empty() ? 0 : total / double(sums.size());
    ChartSeries line{gross ? QStringLiteral("Bruttó átlag") : QStringLiteral("Nettó átlag"), false,
                     gross ? QColor(Qt::blue) : QColor(Qt::red), std::vector<double>(sums.size(), average)};
    return {bars, line};
}

namespace {

QImage whiteImage(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Readies the painter of a chart image: antialiased, in the sans font
// pixelSize high (at least 10 pixels), which it returns.
QFont readyChartPainter(QPainter& p, int pixelSize) {
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(report::kSansFamily);
    font.setPixelSize(std::max(10, pixelSize));
    p.setFont(font);
    return font;
}

} // namespace

QImage revenueChartImage(const std::vector<MonthSum>& sums, bool gross, const QSize& size) {
    QImage image = whiteImage(size);
    QPainter p(&image);
    const QFont font = readyChartPainter(p, size.height() / 50);
    const std::vector<ChartSeries> series = revenueSeries(sums, gross);
    const QFontMetrics fm(font);

    double low = 0, high = 0;
    for (const ChartSeries& s : series)
        for (double v : s.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    if (high - low < 1e-9)
        high = low + 1;
    // Axis steps of 1, 2 or 5 times a power of ten, about six of them.
    const double raw = (high - low) / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double step = raw / power <= 1 ? power : raw / power <= 2 ? 2 * power : raw / power <= 5 ? 5 * power : 10 * power;
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;

    QStringList ticks;
    for (double v = low; v <= high + step / 2; v += step)
        ticks << formatFloat(QStringLiteral("### ### ### ##0"), v);
    int tickWidth = 0;
    for (const QString& t : ticks)
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(t));
    const QRectF plot(tickWidth + 20, fm.height() * 3, size.width() - tickWidth - 40,
                      size.height() - fm.height() * 6);
    const auto yOf = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };

    p.setPen(QColor(220, 220, 220));
    for (int i = 0; i < ticks.size(); ++i) {
        const double y = yOf(low + i * step);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y - fm.height() / 2.0, tickWidth + 10, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   ticks.at(i));
        p.setPen(QColor(220, 220, 220));
    }
    p.setPen(Qt::black);
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));

    const int n = int(sums.size());
    if (n > 0) {
        const double slot = plot.width() / n;
        const ChartSeries& bars = series[0];
        for (int i = 0; i < n; ++i) {
            const double x = plot.left() + slot * i;
            const double top = yOf(std::max(0.0, bars.values[size_t(i)]));
            const double bottom = yOf(std::min(0.0, bars.values[size_t(i)]));
            p.fillRect(QRectF(x + slot * 0.15, top, slot * 0.7, bottom - top), bars.color);
            p.drawText(QRectF(x, plot.bottom() + 4, slot, fm.height()), Qt::AlignHCenter, sums[size_t(i)].idoszak);
        }
        const ChartSeries& line = series[1];
        p.setPen(QPen(line.color, 3));
        const double y = yOf(line.values.front());
        p.drawLine(QPointF(plot.left() + slot / 2, y), QPointF(plot.right() - slot / 2, y));
    }
    // The legend above the plot.
    double x = plot.left();
    for (const ChartSeries& s : series) {
        const QRectF mark(x, fm.height(), fm.height(), fm.height() * 0.8);
        if (s.bars)
            p.fillRect(mark, s.color);
        else {
            p.setPen(QPen(s.color, 3));
            p.drawLine(QPointF(mark.left(), mark.center().y()), QPointF(mark.right(), mark.center().y()));
        }
        p.setPen(Qt::black);
        p.drawText(QPointF(mark.right() + 6, mark.bottom()), s.name);
        x = mark.right() + 6 + fm.horizontalAdvance(s.name) + 30;
    }
    p.end();
    return image;
}

report::Document layOutRevenueReport(Database& db, const QDate& firstMonth, const QDate& lastMonth,
                                     const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const QString format = QStringLiteral("### ### ##0");
    const std::vector<ListColumn> columns{
        {QStringLiteral("időszak"), QStringLiteral("idoszak"), 0, 40},
        {QStringLiteral("nettó"), QStringLiteral("netto"), 60, 50, Align::Right, format},
        {QStringLiteral("bruttó"), QStringLiteral("brutto"), 120, 50, Align::Right, format}};
    report::Report r = listReport(kRevenueTitle,
                                  {monthText(firstMonth) + QStringLiteral(" - ") + monthText(lastMonth), issuer.name,
                                   issuer.townLine(), issuer.cim, issuer.telefon},
                                  columns);
    const std::vector<MonthSum> sums = revenueSums(db, firstMonth, lastMonth);
    double net = 0, gross = 0;
    for (const MonthSum& s : sums) {
        r.rows.push_back({{QStringLiteral("idoszak"), s.idoszak},
                          {QStringLiteral("netto"), s.netto},
                          {QStringLiteral("brutto"), s.brutto}});
        net += s.netto;
        gross += s.brutto;
    }
    const double months = double(std::max<size_t>(sums.size(), 1));
    r.values[QStringLiteral("atlag_netto")] = net / months;
    r.values[QStringLiteral("atlag_brutto")] = gross / months;
    Band& sum = r.add(Band::Kind::Summary, 11);
    sum.items.push_back(report::line(0, 0.4, listWidth(r), 0.4, 0.3));
    sum.items.push_back(listText(0, 1.2, 40, QStringLiteral("összesen"), true));
    sum.items.push_back(listSum(columns[1], 1.2, format));
    sum.items.push_back(listSum(columns[2], 1.2, format));
    sum.items.push_back(listText(0, 6, 40, QStringLiteral("átlagosan"), true));
    for (int i = 1; i <= 2; ++i) {
        report::Item avg = report::field(QRectF(columns[size_t(i)].x, 6, columns[size_t(i)].width, 3.6),
                                         i == 1 ? QStringLiteral("atlag_netto") : QStringLiteral("atlag_brutto"),
                                         {}, Align::Right);
        avg.style.bold = true;
        avg.format = format;
        sum.items.push_back(avg);
    }
    addListReportFooter(r, kRevenueTitle, QStringLiteral("qrArbevetel"), printTime(printedAt));
    return report::layOut(r);
}

AnalysisQuery categoryQuery(const QDate& from, const QDate& to) {
    // Products without a category (empty or never filled) make one slice.
    return {QStringLiteral("SELECT COALESCE(TRIM(cikkszam.kategoria), '') AS kategoria, "
                           "SUM(szla_sor.db * szla_sor.netto) AS osszar "
                           "FROM szla INNER JOIN szla_sor ON szla_sor.szla = szla.szla "
                           "INNER JOIN cikkszam ON cikkszam.cikkszam = szla_sor.cikkszam "
                           "WHERE szla.dat_kiadva BETWEEN ? AND ? AND szla.konyvelve = 'I' AND szla.storno = 'N' "
                           "AND szla.prntip || '' IN ('S', 'M') "
                           "GROUP BY COALESCE(TRIM(cikkszam.kategoria), '') ORDER BY 1"),
            {isoDate(from), isoDate(to)}};
}

std::vector<CategoryShare> categoryDistribution(Database& db, const QDate& from, const QDate& to) {
    return readRows<CategoryShare>(db, categoryQuery(from, to), [](const QSqlQuery& q) {
        return CategoryShare{q.value(0).toString().trimmed(), varFloat(q.value(1))};
    });
}

QImage categoryChartImage(const std::vector<CategoryShare>& shares, const QSize& size) {
    QImage image = whiteImage(size);
    QPainter p(&image);
    const QFont font = readyChartPainter(p, size.height() / 45);
    double total = 0;
    for (const CategoryShare& s : shares)
        total += std::max(0.0, s.osszar);
    const double side = std::min(size.width(), size.height()) * 0.62;
    const QRectF pie((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    if (total <= 0) {
        p.setPen(Qt::gray);
        p.drawEllipse(pie);
        return image;
    }
    static const QColor colours[] = {QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44),
                                     QColor(214, 39, 40),  QColor(148, 103, 189), QColor(140, 86, 75),
                                     QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34),
                                     QColor(23, 190, 207)};
    double start = 90; // from twelve o'clock, clockwise
    int i = 0;
    for (const CategoryShare& s : shares) {
        const double span = std::max(0.0, s.osszar) / total * 360;
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(colours[i++ % 10]);
        p.drawPie(pie, int(std::lround(start * 16)), int(std::lround(-span * 16)));
        // The slice mark: a short line from the rim outwards, the label at its end.
        const double middle = (start - span / 2) * M_PI / 180;
        const QPointF centre = pie.center();
        const double r = side / 2;
        const QPointF rim = centre + QPointF(std::cos(middle) * r, -std::sin(middle) * r);
        const QPointF end = centre + QPointF(std::cos(middle) * r * 1.15, -std::sin(middle) * r * 1.15);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(rim, end);
        const QString label = s.kategoria;
        const double w = QFontMetricsF(font).horizontalAdvance(label);
        p.drawText(QPointF(std::cos(middle) >= 0 ? end.x() + 4 : end.x() - 4 - w, end.y() + font.pixelSize() / 3.0),
                   label);
        start -= span;
    }
    p.end();
    return image;
}

} // namespace orvix
