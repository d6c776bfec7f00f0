#include "warranty/ui/Tfrm_Gari.h"

#include "common/Database.h"
#include "core/AppContext.h"
#include "core/Locale.h"
#include "core/ui/ListWindow.h"
#include "core/ui/QtDialogs.h"
#include "core/ui/Tfrm_Export.h"
#include "core/ui/Tfrm_HtmlExport.h"
#include "core/ui/WindowSupport.h"
#include "invoicing/Documents.h"
#include "invoicing/ui/Tfrm_CikkValaszt.h"
#include "invoicing/ui/WarrantyHooks.h"
#include "printing/ui/PrintWindows.h"

#include <QAction>
#include <QSqlQuery>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvix::ui {

namespace {

const QStringList kRowFields = {QStringLiteral("sor"), QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"),
                                QStringLiteral("gariido"), QStringLiteral("gari")};

QStandardItem* cell(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

// ---- Garanciajegy adatok ------------------------------------------------------

Tfrm_Gari::Tfrm_Gari(Database& db, qint64 document, Dialogs* dialogs, QWidget* parent)
    : QDialog(parent), m_db(db), m_document(document) {
    if (!dialogs) {
        m_ownDialogs = std::make_unique<QtDialogs>(this);
        dialogs = m_ownDialogs.get();
    }
    m_dialogs = dialogs;
    setObjectName(QStringLiteral("Tfrm_Gari"));
    setWindowTitle(QStringLiteral("Garanciajegy adatok"));

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* aOsszes = addWindowAction(this, QStringLiteral("aOsszes"), QStringLiteral("Összes hozzá"), Qt::Key_F5);
    QAction* aUj = addWindowAction(this, QStringLiteral("aUj"), QStringLiteral("Új sor"), Qt::Key_Insert);
    QAction* aSzerkeszt = addWindowAction(this, QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), Qt::Key_F2);
    QAction* aTorol = addWindowAction(this, QStringLiteral("aTorol"), QStringLiteral("Sor törlése"),
                                      QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QAction* aNyomtat = addWindowAction(this, QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"),
                                        QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* aNyomtatKep = addWindowAction(this, QStringLiteral("aNyomtatKep"), QStringLiteral("Nyomtatási kép"),
                                           QKeySequence(Qt::CTRL | Qt::Key_K));
    QAction* aExcel = addWindowAction(this, QStringLiteral("aExcel"), QStringLiteral("Excelbe (CSV)"),
                                      QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* aHtml = addWindowAction(this, QStringLiteral("aHtml"), QStringLiteral("Html export"),
                                     QKeySequence(Qt::CTRL | Qt::Key_H));
    QAction* aBezar = addWindowAction(this, QStringLiteral("aBezar"), QStringLiteral("Bezár"), Qt::Key_Escape);
    bar->addActions({aOsszes, aUj, aSzerkeszt, aTorol});
    bar->addSeparator();
    bar->addActions({aNyomtat, aNyomtatKep, aExcel, aHtml});
    bar->addSeparator();
    bar->addAction(aBezar);

    QString number, customer;
    {
        QSqlQuery q = m_db.select(QStringLiteral("SELECT szlaszam, ugyfel_nev FROM szla WHERE szla = ?"), {document});
        if (q.next()) {
            number = q.value(0).toString().trimmed();
            customer = q.value(1).toString().trimmed();
        }
    }
    auto* head = new QFormLayout;
    auto* numberLabel = new QLabel(number, this);
    numberLabel->setObjectName(QStringLiteral("lSzlaszam"));
    numberLabel->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto* customerLabel = new QLabel(customer, this);
    customerLabel->setObjectName(QStringLiteral("lUgyfel"));
    customerLabel->setStyleSheet(QStringLiteral("font-weight: bold"));
    head->addRow(QStringLiteral("számlaszám"), numberLabel);
    head->addRow(QStringLiteral("ügyfél"), customerLabel);

    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("sor"), QStringLiteral("cikkszám"), QStringLiteral("termék"),
                                        QStringLiteral("gari.idő"), QStringLiteral("gyártási számok")});
    m_grid = makeListGrid(this, m_model);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { editCurrent(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(head);
    layout->addWidget(m_grid, 1);

    connect(aOsszes, &QAction::triggered, this, &Tfrm_Gari::addAll);
    connect(aUj, &QAction::triggered, this, &Tfrm_Gari::addRow);
    connect(aSzerkeszt, &QAction::triggered, this, &Tfrm_Gari::editCurrent);
    connect(aTorol, &QAction::triggered, this, &Tfrm_Gari::deleteCurrent);
    connect(aNyomtat, &QAction::triggered, this, [this] { printCard(true); });
    connect(aNyomtatKep, &QAction::triggered, this, [this] { printCard(false); });
    connect(aExcel, &QAction::triggered, this, &Tfrm_Gari::exportRows);
    connect(aHtml, &QAction::triggered, this, &Tfrm_Gari::exportHtml);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);

    m_chooseProduct = [this]() -> std::optional<std::pair<QString, QString>> {
        Tfrm_CikkValaszt chooser(m_db, ProductChoiceMode::PlainWithName, QString(), -1, QString(), this, m_dialogs);
        if (chooser.exec() != QDialog::Accepted || !chooser.choice())
            return std::nullopt;
        return std::pair{chooser.choice()->cikkszam, chooser.choice()->cikkszam_nev};
    };
    m_editRow = [this](WarrantyRow& row) {
        Tfrm_GariEdit edit(row, this);
        if (edit.exec() != QDialog::Accepted)
            return false;
        row = edit.row();
        return true;
    };
    resize(720, 420);
    setupWindow(this, objectName(), true, false);
    reload(0);
}

Tfrm_Gari::~Tfrm_Gari() = default;

QAction* Tfrm_Gari::action(const QString& name) const {
    return findChild<QAction*>(name);
}

int Tfrm_Gari::currentIndex() const {
    const int row = m_grid->currentIndex().row();
    return row >= 0 && row < int(m_rows.size()) ? row : -1;
}

void Tfrm_Gari::reload(int line) {
    try {
        m_rows = warrantyRows(m_db, m_document);
    } catch (const DbError& e) {
        m_dialogs->error(e.text());
        m_rows.clear();
    }
    m_model->setRowCount(0);
    int current = m_rows.empty() ? -1 : 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const WarrantyRow& r = m_rows[i];
        m_model->appendRow({cell(QString::number(r.sor)), cell(r.cikkszam), cell(r.cikkszam_nev), cell(r.gariido),
                            cell(r.gari)});
        if (r.sor == line)
            current = int(i);
    }
    if (current >= 0)
        m_grid->setCurrentIndex(m_model->index(current, 0));
    const bool any = !m_rows.empty();
    for (const char* name : {"aSzerkeszt", "aTorol"})
        action(QLatin1String(name))->setEnabled(any);
}

void Tfrm_Gari::addAll() {
    try {
        if (addAllWarrantyRows(m_db, *m_dialogs, m_document) > 0)
            reload(1);
    } catch (const DbError& e) {
        m_dialogs->error(e.text());
    }
}

void Tfrm_Gari::addRow() {
    try {
        const int line = nextWarrantyLine(m_db, m_document);
        const auto product = m_chooseProduct();
        if (!product)
            return;
        WarrantyRow row;
        row.szla = m_document;
        row.sor = line;
        row.cikkszam = product->first;
        row.cikkszam_nev = product->second;
        row.gariido = m_db.queryText(QStringLiteral("SELECT gariido FROM cikkszam WHERE cikkszam = ?"), QString(),
                                     {row.cikkszam})
                          .trimmed();
        // "Mégsem" in the edit window leaves no row behind.
        if (!m_editRow(row))
            return;
        const QString problem = saveWarrantyRow(m_db, row);
        if (!problem.isEmpty()) {
            m_dialogs->error(problem);
            return;
        }
        reload(row.sor);
    } catch (const DbError& e) {
        m_dialogs->error(e.text());
    }
}

void Tfrm_Gari::editCurrent() {
    const int i = currentIndex();
    if (i < 0)
        return;
    WarrantyRow row = m_rows[size_t(i)];
    if (!m_editRow(row))
        return;
    // The key stays the row's own, whatever the window shows.
    row.szla = m_rows[size_t(i)].szla;
    row.sor = m_rows[size_t(i)].sor;
    try {
        const QString problem = saveWarrantyRow(m_db, row);
        if (!problem.isEmpty())
            m_dialogs->error(problem);
        reload(row.sor);
    } catch (const DbError& e) {
        m_dialogs->error(e.text());
    }
}

void Tfrm_Gari::deleteCurrent() {
    const int i = currentIndex();
    if (i < 0)
        return;
    try {
        const int line = m_rows[size_t(i)].sor;
        if (deleteWarrantyRow(m_db, *m_dialogs, m_document, line))
            reload(line);
    } catch (const DbError& e) {
        m_dialogs->error(e.text());
    }
}

void Tfrm_Gari::printCard(bool print) {
    PreviewTarget preview(this);
    PrintTarget& target = m_target ? *m_target : preview;
    try {
        const report::Document card = layOutWarrantyCard(m_db, app().settings.garimegjegyzes, m_document);
        if (!print) {
            target.preview(card);
            return;
        }
        QString error;
        if (!target.print(card, QString(), &error))
            m_dialogs->error(error.isEmpty() ? QStringLiteral("A nyomtatás nem sikerült.") : error);
    } catch (const DocumentError& e) {
        m_dialogs->error(e.text());
    } catch (const DbError& e) {
        m_dialogs->error(e.text());
    }
}

void Tfrm_Gari::exportRows() {
    // The rows as the grid shows them, with its column titles.
    exportModel(this, m_db, *m_model, QStringLiteral("garancia.csv"));
}

void Tfrm_Gari::exportHtml() {
    HtmlList list;
    list.title = windowTitle();
    list.subtitle = findChild<QLabel*>(QStringLiteral("lSzlaszam"))->text() + QStringLiteral(" ") +
                    findChild<QLabel*>(QStringLiteral("lUgyfel"))->text();
    list.columns = gridColumns(*m_grid, [](int c) { return c >= 0 && c < kRowFields.size() ? kRowFields[c] : QString(); });
    list.gridWidth = m_grid->viewport()->width();
    list.rowCount = int(m_rows.size());
    const auto valueOf = [this](int row, const QString& field) -> QVariant {
        const WarrantyRow& r = m_rows[size_t(row)];
        switch (kRowFields.indexOf(field)) {
        case 0:
            return r.sor;
        case 1:
            return r.cikkszam;
        case 2:
            return r.cikkszam_nev;
        case 3:
            return r.gariido;
        case 4:
            return r.gari;
        default:
            return {};
        }
    };
    list.value = valueOf;
    list.text = [valueOf](int row, const QString& field) { return valueOf(row, field).toString(); };
    htmlExport(this, list);
}

// ---- Termék garancia adatok ---------------------------------------------------

Tfrm_GariEdit::Tfrm_GariEdit(const WarrantyRow& row, QWidget* parent) : QDialog(parent), m_row(row) {
    setObjectName(QStringLiteral("Tfrm_GariEdit"));
    setWindowTitle(QStringLiteral("Termék garancia adatok"));
    m_code = fieldEdit(this, QStringLiteral("gari"), QStringLiteral("cikkszam"));
    m_name = fieldEdit(this, QStringLiteral("gari"), QStringLiteral("cikkszam_nev"));
    m_serials = fieldEdit(this, QStringLiteral("gari"), QStringLiteral("gari"));
    m_period = fieldEdit(this, QStringLiteral("gari"), QStringLiteral("gariido"));
    m_code->setText(row.cikkszam);
    m_name->setText(row.cikkszam_nev);
    m_serials->setText(row.gari);
    m_period->setText(row.gariido);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("cikkszám"), m_code);
    form->addRow(QStringLiteral("termék"), m_name);
    form->addRow(QStringLiteral("gyártási számok"), m_serials);
    form->addRow(QStringLiteral("gari.idő"), m_period);
    const OkCancelButtons buttons = makeOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    m_serials->setMinimumWidth(360);
    setupWindow(this, objectName(), false, true);
    keepOwnEnter(m_serials);
    m_serials->installEventFilter(this);
}

QLineEdit* Tfrm_GariEdit::field(const QString& name) const {
    if (name == QLatin1String("cikkszam"))
        return m_code;
    if (name == QLatin1String("cikkszam_nev"))
        return m_name;
    if (name == QLatin1String("gari"))
        return m_serials;
    return m_period;
}

WarrantyRow Tfrm_GariEdit::row() const {
    WarrantyRow r = m_row;
    r.cikkszam = m_code->text().trimmed();
    r.cikkszam_nev = m_name->text().trimmed();
    r.gari = m_serials->text().trimmed();
    r.gariido = m_period->text().trimmed();
    return r;
}

// Enter in the serial numbers separates them with ";" instead of moving on,
// so that several numbers are typed one after the other.
bool Tfrm_GariEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_serials && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_serials->insert(kSerialSeparator);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Garancia keresés ----------------------------------------------------------

Tfrm_GariKeres::Tfrm_GariKeres(Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("Tfrm_GariKeres"));
    setWindowTitle(QStringLiteral("Garancia keresés"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("eKeres"));
    auto* find = new QPushButton(QStringLiteral("Keres"), this);
    find->setObjectName(QStringLiteral("bKeres"));
    find->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("bBezar"));
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("számla"), QStringLiteral("kiadva"), QStringLiteral("sor"),
                                        QStringLiteral("termék"), QStringLiteral("ügyfél")});
    m_grid = makeListGrid(this, m_model);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Keresendő gyártási szám"), this));
    top->addWidget(m_text, 1);
    top->addWidget(find);
    top->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    connect(find, &QPushButton::clicked, this, &Tfrm_GariKeres::search);
    connect(m_text, &QLineEdit::returnPressed, this, &Tfrm_GariKeres::search);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { choose(i.row()); });
    resize(640, 400);
    setupWindow(this, objectName(), true, false);
}

void Tfrm_GariKeres::search() {
    try {
        m_hits = searchWarranty(m_db, m_text->text());
    } catch (const DbError& e) {
        QtDialogs(this).error(e.text());
        m_hits.clear();
    }
    m_model->setRowCount(0);
    for (const WarrantyHit& h : m_hits)
        m_model->appendRow({cell(h.szlaszam), cell(formatDate(h.datKiadva)), cell(QString::number(h.sor)),
                            cell(h.cikkszamNev), cell(h.ugyfelNev)});
    if (!m_hits.empty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void Tfrm_GariKeres::choose(int row) {
    if (row < 0 || row >= int(m_hits.size()))
        return;
    m_chosen = m_hits[size_t(row)].szla;
    accept();
}

void installWarranty() {
    WarrantyHooks& hooks = warrantyHooks();
    hooks.open = [](QWidget* parent, Database& db, qint64 document) {
        Tfrm_Gari window(db, document, nullptr, parent);
        window.exec();
    };
    hooks.search = [](QWidget* parent, Database& db) -> std::optional<qint64> {
        Tfrm_GariKeres window(db, parent);
        window.exec();
        return window.chosen();
    };
}

} // namespace orvix::ui
