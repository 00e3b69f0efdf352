/*
 * Lets the user pick one row of the ADRESS table from a list that is queried again whenever the
 * search text or one of the two combos changes. The constructor builds the widgets and datasets,
 * fills the combos and runs _Bereich_Einstellen once before connecting it to the inputs. That
 * method composes the statement from the filters in force and opens ibAdressLi, whose afterOpen
 * signal puts the grid on the first row. uebernehmen, reached by button or double click, stores
 * the NUMMER of the current row in _dataGlobal and closes with accept.
 */
#include "addresses/Adressli.h"

#include "addresses/AdressFilter.h"
#include "core/Gitter.h"
#include "components/Grossschrift.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zv {

namespace {

// A lookup combo over NUMMER and BEZEICHNUNG with an empty first entry for
// "no restriction".
void auswahlFuellen(QComboBox* combo, db::DataSet* ds)
{
    combo->clear();
    // The empty entry carries an invalid QVariant. _Bereich_Einstellen tests isValid() on the
    // current data, so this entry adds no condition.
    combo->addItem(QString(), QVariant());
    for (int z = 0; z < ds->recordCount(); ++z) {
        // Values are read from the dataset's current row, so each pass has to move first; the
        // caller's position in the dataset is not restored.
        ds->moveTo(z);
        combo->addItem(ds->value(QStringLiteral("BEZEICHNUNG")).toString(), ds->value(QStringLiteral("NUMMER")));
    }
}

} // namespace

TFAdressli::TFAdressli(QWidget* parent, db::Connection* verbindung, db::Transaction* transaktion)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FAdressli"));
    setWindowTitle(QStringLiteral("Adressen-Liste"));
    // Connection and transaction are replaced as a pair, so a transaction passed without a
    // connection gives way to the main one.
    if (!verbindung && FHaupt) {
        verbindung = FHaupt->IBZelvaris;
        transaktion = FHaupt->IBTransaction1;
    }
    const auto menge = [&](const char* name, const QString& sql) {
        auto* ds = new db::DataSet(verbindung, transaktion, this);
        ds->setObjectName(QLatin1String(name));
        ds->setSelectSql(sql);
        return ds;
    };
    ibAdressLi = menge("ibAdressLi", QString());
    ibAdressLi->setIncremental(true);
    ibGruppe = menge("ibGruppe", QStringLiteral("select NUMMER, BEZEICHNUNG from GRUPPE order by BEZEICHNUNG"));
    ibKategorie = menge("ibKategorie", QStringLiteral("select NUMMER, BEZEICHNUNG from KATEGORIE order by BEZEICHNUNG"));

    lbKopf = new QLabel(QStringLiteral("Bitte eine Adresse auswählen. ") + kCrLf
                            + QStringLiteral("Über den Suchnamen oder Gruppe/Kategorie können Sie die Auswahl eingrenzen."),
                        this);
    lbKopf->setObjectName(QStringLiteral("lbKopf"));
    lbKopf->setWordWrap(true);

    tSuchname = new QLineEdit(this);
    tSuchname->setObjectName(QStringLiteral("tSuchname"));
    tSuchname->setMaxLength(AdressFilterBreite::Suchname);
    tSuchname->installEventFilter(this);
    connect(tSuchname, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited is emitted for input by the user but not for setText, so writing the
        // upper-case text back does not call this handler again.
        const QString gross = grossSchreiben(text);
        if (gross != text) {
            // setText moves the cursor to the end. Putting it back lets the user go on typing in
            // the middle of a word.
            const int stelle = tSuchname->cursorPosition();
            tSuchname->setText(gross);
            tSuchname->setCursorPosition(stelle);
        }
    });
    cmbGruppe = new QComboBox(this);
    cmbGruppe->setObjectName(QStringLiteral("cmbGruppe"));
    cmbKategorie = new QComboBox(this);
    cmbKategorie->setObjectName(QStringLiteral("cmbKategorie"));

    auto* modell = new db::DataSetModel(ibAdressLi, this);
    modell->setSpalten({{QStringLiteral("SUCHNAME"), QStringLiteral("Suchname"), 20},
                        {QStringLiteral("NAME"), QStringLiteral("Name"), 30},
                        {QStringLiteral("PLZ"), QStringLiteral("PLZ"), 6},
                        {QStringLiteral("ORT"), QStringLiteral("Ort"), 20}});
    brAdressLi = lesegitterAnlegen(this, QStringLiteral("brAdressLi"), modell);
    brAdressLi->setColumnWidth(0, 150);
    brAdressLi->setColumnWidth(1, 220);
    brAdressLi->setColumnWidth(2, 60);
    connect(brAdressLi, &QAbstractItemView::doubleClicked, this, &TFAdressli::uebernehmen);
    connect(ibAdressLi, &db::DataSet::afterOpen, brAdressLi, [this] {
        // A successful open selects the first row, so uebernehmen has a current row to work with;
        // an empty result has none to select.
        if (!ibAdressLi->isEmpty())
            brAdressLi->setCurrentIndex(brAdressLi->model()->index(0, 0));
    });

    auto* menue = new QMenu(this);
    menue->setObjectName(QStringLiteral("popupAdressLi"));
    menue->addAction(QStringLiteral("Export"), this, [this] {
        _dataGlobal->_ExportGrid(brAdressLi, FHaupt ? FHaupt->UserArbeitsverzeichnis : QString());
    })->setObjectName(QStringLiteral("mnuExport"));
    brAdressLi->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(brAdressLi, &QWidget::customContextMenuRequested, menue,
            [this, menue](const QPoint& pos) { menue->popup(brAdressLi->viewport()->mapToGlobal(pos)); });

    btOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    btAbbruch->setObjectName(QStringLiteral("btAbbruch"));
    connect(btOK, &QPushButton::clicked, this, &TFAdressli::uebernehmen);
    connect(btAbbruch, &QPushButton::clicked, this, &QDialog::reject);

    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(lbKopf);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Suchname:"), this));
    filter->addWidget(tSuchname, 2);
    filter->addWidget(new QLabel(QStringLiteral("Gruppe:"), this));
    filter->addWidget(cmbGruppe, 1);
    filter->addWidget(new QLabel(QStringLiteral("Kategorie:"), this));
    filter->addWidget(cmbKategorie, 1);
    haupt->addLayout(filter);
    haupt->addWidget(brAdressLi, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btOK);
    knoepfe->addWidget(btAbbruch);
    haupt->addLayout(knoepfe);
    resize(640, 460);

    try {
        // Both queries are opened before either combo is filled. If one throws, both combos stay
        // empty, currentData() is then invalid and the list loads without those two restrictions.
        ibGruppe->open();
        ibKategorie->open();
        auswahlFuellen(cmbGruppe, ibGruppe);
        auswahlFuellen(cmbKategorie, ibKategorie);
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    // The first load runs before the signals are connected. Adding the first entry to an empty
    // combo already changes its current index and would otherwise start a query of its own.
    _Bereich_Einstellen();
    connect(tSuchname, &QLineEdit::textChanged, this, &TFAdressli::_Bereich_Einstellen);
    connect(cmbGruppe, &QComboBox::currentIndexChanged, this, &TFAdressli::_Bereich_Einstellen);
    connect(cmbKategorie, &QComboBox::currentIndexChanged, this, &TFAdressli::_Bereich_Einstellen);
}

TFAdressli::~TFAdressli()
{
    ibAdressLi->close();
    ibGruppe->close();
    ibKategorie->close();
}

void TFAdressli::_Bereich_Einstellen()
{
    // Only the conditions that are set go into the statement; every value is
    // bound. The search name is compared in any letter case, so names stored
    // in lower case (imports) are found too.
    QString sql = QStringLiteral("select NUMMER, SUCHNAME, NAME, PLZ, ORT from ADRESS where NUMMER > 0");
    // With MEI typed, group 4 chosen and no category, the statement gets the search name condition
    // and GRUPPENR = :GRUPPENR, and the bound values are MEI% and 4.
    const QString text = tSuchname->text();
    const QVariant gruppe = cmbGruppe->currentData();
    const QVariant kategorie = cmbKategorie->currentData();
    if (!text.isEmpty())
        sql += QStringLiteral(" and ") + grossWie(QStringLiteral("SUCHNAME"), QStringLiteral("SUCHNAME"), AdressFilterBreite::Suchname);
    if (kategorie.isValid())
        sql += QStringLiteral(" and KATEGORIENR = :KATEGORIENR");
    if (gruppe.isValid())
        sql += QStringLiteral(" and GRUPPENR = :GRUPPENR");
    sql += QStringLiteral(" order by SUCHNAME");
    try {
        // The old result is closed before the statement changes. The tests below have to mirror
        // those above, so that each placeholder in the text gets its value before the open.
        ibAdressLi->close();
        ibAdressLi->setSelectSql(sql);
        if (!text.isEmpty())
            ibAdressLi->setParam(QStringLiteral("SUCHNAME"), text + QLatin1Char('%'));
        if (kategorie.isValid())
            ibAdressLi->setParam(QStringLiteral("KATEGORIENR"), kategorie);
        if (gruppe.isValid())
            ibAdressLi->setParam(QStringLiteral("GRUPPENR"), gruppe);
        ibAdressLi->open();
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(ibAdressLi, QStringLiteral("_Bereich_Einstellen"),
                                        QStringLiteral("Fehler beim Ermitteln der Adressen."), QString::fromUtf8(e.what()), &e);
    }
    // This line is reached after a failed query too, so the button follows the present state of
    // the dataset and not an earlier result.
    btOK->setEnabled(ibAdressLi->isActive() && !ibAdressLi->isEmpty());
}

bool TFAdressli::eventFilter(QObject* objekt, QEvent* event)
{
    // Arrow down in the search field hands the focus to the list. Returning true consumes the key,
    // so this press does not move the current row.
    if (objekt == tSuchname && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        brAdressLi->setFocus();
        return true;
    }
    return TFVeskForm::eventFilter(objekt, event);
}

void TFAdressli::uebernehmen()
{
    // A double click gets here without passing the button, so the condition that enables the
    // button is tested again.
    if (!ibAdressLi->isActive() || ibAdressLi->isEmpty())
        return;
    const QModelIndex i = brAdressLi->currentIndex();
    // The grid row serves as the record position because the model shows ibAdressLi directly.
    // Without a current index the first record is taken.
    ibAdressLi->moveTo(i.isValid() ? i.row() : 0);
    _dataGlobal->AuswahlNummer = ibAdressLi->value(QStringLiteral("NUMMER")).toInt();
    accept();
}

} // namespace zv
