#include "analyses/ui/ChartWindow.h"

#include "analyses/ui/AnalysisSupport.h"
#include "core/ui/WindowSupport.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvix::ui {

namespace {

const QString kPngFilter = QStringLiteral("PNG képek (*.png)");
const QString kBmpFilter = QStringLiteral("Bitmap file-ok (*.bmp)");

} // namespace

ChartWindow::ChartWindow(Database& db, const QString& name, const QString& title, const QString& exportName,
                         QWidget* parent, Dialogs* dialogs)
    : QDialog(parent), m_db(db), m_exportName(exportName), m_dialogs(this, dialogs) {
    setObjectName(name);
    setWindowTitle(title);
    auto* chart = new QChart;
    chart->setTitle(QString());
    m_view = new QChartView(chart, this);
    m_view->setObjectName(QStringLiteral("DBChart1"));
    m_view->setRenderHint(QPainter::Antialiasing);
}

ChartWindow::~ChartWindow() = default;

QChart* ChartWindow::chart() const {
    return m_view->chart();
}

QAction* ChartWindow::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

void ChartWindow::finishWindow(const QList<QAction*>& extra) {
    QAction* aNyomtat = addWindowAction(this, QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"));
    QAction* aMentes = addWindowAction(this, QStringLiteral("aMentes"), QStringLiteral("Mentés"));
    QAction* aAdatexport = addWindowAction(this, QStringLiteral("aAdatexport"), QStringLiteral("Adatexport"));
    QAction* aBezar = addWindowAction(this, QStringLiteral("aBezar"), QStringLiteral("Bezár"), Qt::Key_Escape);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({aNyomtat, aMentes, aAdatexport});
    bar->addActions(extra);
    bar->addSeparator();
    bar->addAction(aBezar);
    connect(aNyomtat, &QAction::triggered, this, &ChartWindow::printChart);
    connect(aMentes, &QAction::triggered, this, &ChartWindow::saveChart);
    connect(aAdatexport, &QAction::triggered, this, &ChartWindow::exportData);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    resize(820, 560);
    setupWindow(this, objectName(), true, false);
}

QImage ChartWindow::picture() const {
    QImage image(m_view->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_view->render(&painter);
    return image;
}

// The chart fills the printable area of the page at the printer's
// resolution, keeping its proportions.
void ChartWindow::printChart() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    if (!analysisOutputs().printDialog(this, printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        dialogs().error(QStringLiteral("A nyomtatás nem sikerült."));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    QSizeF size = m_view->size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    m_view->render(&painter, QRectF(page.topLeft(), size));
    painter.end();
}

void ChartWindow::saveChart() {
    const auto [chosen, filter] = analysisOutputs().saveFile(this, QStringLiteral("Mentés"), windowTitle() + QStringLiteral(".png"),
                                                             {kPngFilter, kBmpFilter});
    if (chosen.isEmpty())
        return;
    QString path = chosen;
    const bool bmpChosen = filter == kBmpFilter;
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp")) {
        suffix = bmpChosen ? QStringLiteral("bmp") : QStringLiteral("png");
        path += QLatin1Char('.') + suffix;
    }
    if (!picture().save(path, suffix == QLatin1String("bmp") ? "BMP" : "PNG"))
        dialogs().error(QStringLiteral("A kép nem menthető ide: %1").arg(path));
}

void ChartWindow::exportData() {
    analysisOutputs().exportQuery(this, m_db, exportStatement(), m_exportName);
}

} // namespace orvix::ui
