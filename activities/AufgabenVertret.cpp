/*
 * Builds a window that edits deputy periods from USERVERTRETUNG in a grid and the current user's
 * reminder settings from USERDATEN. Two data sets stay open while the window lives. A change of
 * sort order or filter ends in listeLaden, which saves the pending row, composes a new statement
 * from the controls and reopens the list. The personal settings take another path: editing them
 * only sets Einstellung_Geaendert, and closeEvent writes them once the list has been saved.
 * m_laedt mutes the sort buttons while code switches them.
 */
#include "activities/AufgabenVertret.h"

#include "activities/dataAufg.h"
#include "core/ApplicationGuard.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace zv {

namespace {

// %1 takes further conditions and %2 the sort columns. The fixed "NUMMER > 0" means that each
// condition can simply start with " and", and an empty %1 still gives a valid statement. Chosen
// names go in as parameters, not as text.
const QString kVertretungSql = QStringLiteral("select * from USERVERTRETUNG where NUMMER > 0%1 order by %2");
const QString kUserDatenSql = QStringLiteral("select * from USERDATEN where USERNAME = :USERNAME");

// The user columns of the grid are chosen from the login names.
class LoginDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The combo box is not editable, so a cell can only receive one of the login names. The list
    // is fetched again for each edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->addItems(LoginNamen());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // A stored name that is not among the login names gives index -1, which leaves the combo
        // box without a selection.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writes the displayed name, not the list index, because the columns hold login names.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

QLabel* erklaerung(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The order of the steps matters: data sets, controls, start values, signal connections, first
// load. Filling the controls before most signals are connected keeps the start values from
// counting as user input.
TFAufgabenVertret::TFAufgabenVertret(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FAufgabenVertret"));
    setWindowTitle(QStringLiteral("Einstellungen "));
    resize(780, 560);
    const QString user = FHaupt ? FHaupt->UserName : QString();

    ibUserVertretung = new db::DataSet(nullptr, nullptr, this);
    ibUserVertretung->setObjectName(QStringLiteral("ibUserVertretung"));
    // A starting text only: listeLaden sets the statement again before the list is opened for the
    // first time.
    ibUserVertretung->setSelectSql(kVertretungSql.arg(QString(), QStringLiteral("USERNAME")));
    ibUserVertretung->setUpdateTable(QStringLiteral("USERVERTRETUNG"));
    ibUserVertretung->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("OFFLINEDS")});
    T_dataGlobal::_DataSet_Datenbank_Setzen(ibUserVertretung);
    ibUserDaten = new db::DataSet(nullptr, nullptr, this);
    ibUserDaten->setObjectName(QStringLiteral("ibUserDaten"));
    ibUserDaten->setSelectSql(kUserDatenSql);
    ibUserDaten->setUpdateTable(QStringLiteral("USERDATEN"));
    ibUserDaten->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("OFFLINEDS")});
    T_dataGlobal::_DataSet_Datenbank_Setzen(ibUserDaten);

    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(erklaerung(
        QStringLiteral("Signaliserung von Aufgaben/Terminen: Für einen Benutzer können für einen Zeitraum Vertreter "
                       "festgelegt werden (bei Abwesenheit, Urlaub oder Krankheit). Alle Aufgaben/Termine des Benutzers "
                       "in diesem Zeitraum werden dann statt dem Benutzer dem Vertreter signalisiert und ihm zur "
                       "Bearbeitung angezeigt."),
        this));
    haupt->addWidget(erklaerung(
        QStringLiteral("Bitte vermeiden Sie rekursive Vertreter-Definitionen mit sich überschneidenden Zeiträumen, "
                       "z.B. Benutzer A vertritt Benutzer B und gleichzeitig Benutzer B den Benutzer A."),
        this));

    auto* mitte = new QHBoxLayout;
    haupt->addLayout(mitte, 1);
    auto* modell = new db::DataSetModel(ibUserVertretung, this);
    // The position in this list is the column number used below: the login delegate is attached to
    // 0 (USERNAME) and 3 (VERTRETERNAME). Reordering the columns means changing those numbers too.
    modell->setSpalten({{QStringLiteral("USERNAME"), QStringLiteral("Benutzer"), 16, false, true},
                        {QStringLiteral("VONDATUM"), QStringLiteral("Zeitraum von"), 16, false, true},
                        {QStringLiteral("BISDATUM"), QStringLiteral("bis"), 16, false, true},
                        {QStringLiteral("VERTRETERNAME"), QStringLiteral("Signalisierung an"), 16, false, true}});
    dbGridVertretung = new QTableView(this);
    dbGridVertretung->setObjectName(QStringLiteral("dbGridVertretung"));
    dbGridVertretung->setModel(modell);
    dbGridVertretung->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbGridVertretung->setSelectionMode(QAbstractItemView::SingleSelection);
    dbGridVertretung->verticalHeader()->hide();
    dbGridVertretung->horizontalHeader()->setStretchLastSection(true);
    // The view does not take ownership of a column delegate, so the grid is made its parent. One
    // instance serves both user columns.
    auto* login = new LoginDelegate(dbGridVertretung);
    dbGridVertretung->setItemDelegateForColumn(0, login);
    dbGridVertretung->setItemDelegateForColumn(3, login);
    for (int s = 0; s < 4; ++s)
        dbGridVertretung->setColumnWidth(s, dbGridVertretung->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 10);
    mitte->addWidget(dbGridVertretung, 1);
    gridFolgen(dbGridVertretung, ibUserVertretung);

    auto* rechts = new QVBoxLayout;
    mitte->addLayout(rechts);
    auto* sortierung = new QGroupBox(QStringLiteral(" Sortierung "), this);
    auto* sl = new QVBoxLayout(sortierung);
    rbSortBenutzer = new QRadioButton(QStringLiteral("Benutzer"), sortierung);
    rbSortZeitraum = new QRadioButton(QStringLiteral("Zeitraum von"), sortierung);
    rbSortVertretung = new QRadioButton(QStringLiteral("Vertretung"), sortierung);
    // Checked before toggled is connected; otherwise listeLaden would run here and read filter
    // boxes that do not exist yet.
    rbSortBenutzer->setChecked(true);
    for (QRadioButton* r : {rbSortBenutzer, rbSortZeitraum, rbSortVertretung}) {
        sl->addWidget(r);
        // A switch between two buttons emits toggled twice, once for the button going off and once
        // for the one going on. Testing "an" leaves one reload per switch.
        connect(r, &QRadioButton::toggled, this, [this](bool an) {
            if (an && !m_laedt)
                listeLaden();
        });
    }
    rechts->addWidget(sortierung);

    auto* filter = new QGroupBox(QStringLiteral(" Filter "), this);
    auto* fl = new QGridLayout(filter);
    cbFilterBenutzer = new QComboBox(filter);
    cbFilterBenutzer->setObjectName(QStringLiteral("cbFilterBenutzer"));
    cbFilterVertreter = new QComboBox(filter);
    cbFilterVertreter->setObjectName(QStringLiteral("cbFilterVertreter"));
    for (QComboBox* c : {cbFilterBenutzer, cbFilterVertreter}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(14);
        // The empty first entry means "no restriction": listeLaden adds a condition only for a
        // non-empty text, and index 0 is used elsewhere to clear a filter.
        c->addItem(QString());
        c->addItems(LoginNamen());
    }
    cbAlle = new QCheckBox(QStringLiteral("ALLE"), filter);
    cbAlle->setObjectName(QStringLiteral("cbAlle"));
    fl->addWidget(new QLabel(QStringLiteral("Benutzer"), filter), 0, 0);
    fl->addWidget(cbFilterBenutzer, 0, 1);
    fl->addWidget(new QLabel(QStringLiteral("Signalisierung an"), filter), 1, 0);
    fl->addWidget(cbFilterVertreter, 1, 1);
    fl->addWidget(cbAlle, 2, 1);
    rechts->addWidget(filter);
    rechts->addStretch();

    auto* persoenlich = new QGroupBox(QStringLiteral(" persönliche Einstellungen "), this);
    auto* pl = new QGridLayout(persoenlich);
    lBenutzer = new QLabel(user, persoenlich);
    lBenutzer->setObjectName(QStringLiteral("lBenutzer"));
    QFont fett = lBenutzer->font();
    fett.setBold(true);
    lBenutzer->setFont(fett);
    wwSpinEditTimer = new QSpinBox(persoenlich);
    wwSpinEditTimer->setObjectName(QStringLiteral("wwSpinEditTimer"));
    // The upper limit is one day in seconds. The spin box clamps to this range, so a larger stored
    // value is shown as 86400.
    wwSpinEditTimer->setRange(0, 86400);
    cbErinnerungston = new QCheckBox(QStringLiteral("Erinnerungston"), persoenlich);
    cbErinnerungston->setObjectName(QStringLiteral("cbErinnerungston"));
    pl->addWidget(lBenutzer, 0, 0, 1, 4);
    pl->addWidget(new QLabel(QStringLiteral("Alle"), persoenlich), 1, 0);
    pl->addWidget(wwSpinEditTimer, 1, 1);
    pl->addWidget(new QLabel(QStringLiteral("Sekunden"), persoenlich), 1, 2);
    pl->addWidget(new QLabel(QStringLiteral("auf neue Aufgaben/Termine prüfen."), persoenlich), 1, 3);
    pl->addWidget(cbErinnerungston, 2, 0, 1, 4);
    pl->setColumnStretch(3, 1);
    haupt->addWidget(persoenlich);

    auto* knoepfe = new QHBoxLayout;
    BtNeu = new QPushButton(QStringLiteral("neu"), this);
    BtSenden = new QPushButton(QStringLiteral("speichern"), this);
    BtLoeschen = new QPushButton(QStringLiteral("löschen"), this);
    BtEnde = new QPushButton(QStringLiteral("&Ende"), this);
    BtNeu->setObjectName(QStringLiteral("BtNeu"));
    BtSenden->setObjectName(QStringLiteral("BtSenden"));
    BtLoeschen->setObjectName(QStringLiteral("BtLoeschen"));
    BtEnde->setObjectName(QStringLiteral("BtEnde"));
    for (QPushButton* b : {BtNeu, BtSenden, BtLoeschen}) {
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch();
    BtEnde->setAutoDefault(false);
    knoepfe->addWidget(BtEnde);
    haupt->addLayout(knoepfe);

    // ---- values
    int sekunden = 0;
    bool ton = false;
    // If reading fails, the error is shown and the defaults of 0 seconds and no sound stay, so the
    // window still opens.
    try {
        ibUserDaten->setParam(QStringLiteral("USERNAME"), user);
        ibUserDaten->open();
        if (!ibUserDaten->isEmpty()) {
            sekunden = ibUserDaten->value(QStringLiteral("AUFGABENTIMER")).toInt();
            ton = ibUserDaten->value(QStringLiteral("AUFGABENERINNERUNGSTON")).toString() == QLatin1String("J");
        }
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(ibUserDaten, QStringLiteral("FAufgabenVertret.FormCreate"),
                                        QStringLiteral("Fehler beim Lesen der Benutzerdaten"), QString(), &e);
    }
    // The seconds the main window's timer runs with, where it runs.
    if (FHaupt && FHaupt->AufgabenTimer && FHaupt->AufgabenTimer->isActive())
        sekunden = FHaupt->AufgabenTimer->interval() / 1000;
    // A running timer takes precedence over the stored value: with 60 in AUFGABENTIMER and an
    // interval of 300000 ms, the box shows 300. The division drops fractions of a second.
    wwSpinEditTimer->setValue(sekunden);
    cbErinnerungston->setChecked(ton);
    Einstellung_Geaendert = false;
    // The first view shows the periods in which the current user is the deputy. findText returns
    // -1 for an unknown name; max turns that into entry 0, so no deputy filter applies.
    cbFilterVertreter->setCurrentIndex(std::max(0, cbFilterVertreter->findText(user)));

    connect(wwSpinEditTimer, &QSpinBox::valueChanged, this, [this] { Einstellung_Geaendert = true; });
    connect(cbErinnerungston, &QCheckBox::clicked, this, [this] { Einstellung_Geaendert = true; });
    // activated fires only on a choice by the user. The setCurrentIndex calls that clear a filter
    // in code therefore cause no further reload.
    connect(cbFilterBenutzer, &QComboBox::activated, this, [this] { filterGewaehlt(cbFilterBenutzer, cbFilterVertreter); });
    connect(cbFilterVertreter, &QComboBox::activated, this, [this] { filterGewaehlt(cbFilterVertreter, cbFilterBenutzer); });
    // listeLaden does not look at this box; it is the clearing of both filters that brings all
    // rows. Unticking it reloads with the filters as they stand.
    connect(cbAlle, &QCheckBox::clicked, this, [this](bool an) {
        if (an) {
            cbFilterBenutzer->setCurrentIndex(0);
            cbFilterVertreter->setCurrentIndex(0);
        }
        listeLaden();
    });
    connect(BtNeu, &QPushButton::clicked, this, &TFAufgabenVertret::BtNeuClick);
    connect(BtSenden, &QPushButton::clicked, this, &TFAufgabenVertret::BtSendenClick);
    connect(BtLoeschen, &QPushButton::clicked, this, &TFAufgabenVertret::BtLoeschenClick);
    connect(BtEnde, &QPushButton::clicked, this, &QWidget::close);
    // The delete button follows the row count after each post, delete and open. These connections
    // must precede the first listeLaden below, whose open sets the button's initial state.
    const auto loeschenSetzen = [this] { BtLoeschen->setEnabled(ibUserVertretung->isActive() && !ibUserVertretung->isEmpty()); };
    connect(ibUserVertretung, &db::DataSet::afterPost, this, loeschenSetzen);
    connect(ibUserVertretung, &db::DataSet::afterDelete, this, loeschenSetzen);
    connect(ibUserVertretung, &db::DataSet::afterOpen, this, loeschenSetzen);
    listeLaden();
}

TFAufgabenVertret::~TFAufgabenVertret() = default;

// Stores the pending row and passes on the result of _QrySpeichern; closeEvent takes false as a
// reason to stay open. The first listeLaden calls this while the list has not been opened yet.
bool TFAufgabenVertret::listeSpeichern()
{
    // A new row the user left empty is dropped, not stored as an empty period.
    if (ibUserVertretung->state() == db::DataSet::State::Insert && !ibUserVertretung->isModified())
        ibUserVertretung->cancel();
    return _dataGlobal->_QrySpeichern(ibUserVertretung);
}

// The two filters exclude each other: picking a user while a deputy is set clears the deputy, so
// the list is never narrowed by both through this path. Picking the empty entry leaves no filter
// at all.
void TFAufgabenVertret::filterGewaehlt(QComboBox* gewaehlt, QComboBox* andere)
{
    Q_UNUSED(gewaehlt);
    andere->setCurrentIndex(0);
    cbAlle->setChecked(false);
    // Without the flag, checking the sort button would load the list once through toggled and a
    // second time below. The explicit call is still needed, as toggled stays silent when the
    // button was already checked.
    m_laedt = true;
    rbSortZeitraum->setChecked(true);
    m_laedt = false;
    listeLaden();
}

// Reloads the list from the filter and sort controls. With user A chosen and sorting by period,
// the statement becomes "select * from USERVERTRETUNG where NUMMER > 0 and USERNAME = :USERNAME
// order by VONDATUM, USERNAME", with A bound to USERNAME.
void TFAufgabenVertret::listeLaden()
{
    try {
        // Must come before close(), so that a row still being edited is offered to the database
        // before the list is replaced.
        listeSpeichern();
        QString bedingung;
        const QString benutzer = cbFilterBenutzer->currentText();
        const QString vertreter = cbFilterVertreter->currentText();
        if (!benutzer.isEmpty())
            bedingung += QStringLiteral(" and USERNAME = :USERNAME");
        if (!vertreter.isEmpty())
            bedingung += QStringLiteral(" and VERTRETERNAME = :VERTRETERNAME");
        // The second column orders rows that share the first, such as several periods of one user.
        // With neither of the other buttons checked, the order is by user.
        const QString ordnung = rbSortZeitraum->isChecked() ? QStringLiteral("VONDATUM, USERNAME")
            : rbSortVertretung->isChecked()                 ? QStringLiteral("VERTRETERNAME, VONDATUM")
                                                            : QStringLiteral("USERNAME, VONDATUM");
        ibUserVertretung->close();
        // The parameters are set after the new text, and under the same tests that added their
        // conditions, so only names occurring in the statement are bound.
        ibUserVertretung->setSelectSql(kVertretungSql.arg(bedingung, ordnung));
        if (!benutzer.isEmpty())
            ibUserVertretung->setParam(QStringLiteral("USERNAME"), benutzer);
        if (!vertreter.isEmpty())
            ibUserVertretung->setParam(QStringLiteral("VERTRETERNAME"), vertreter);
        ibUserVertretung->open();
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(ibUserVertretung, QStringLiteral("FAufgabenVertret.listeLaden"),
                                        QStringLiteral("Fehler beim Lesen der Vertretungen"), QString(), &e);
    }
}

void TFAufgabenVertret::BtNeuClick()
{
    if (!ibUserVertretung->isActive())
        return;
    // The row exists only in the data set until listeSpeichern posts it. If nothing is entered,
    // the next save or reload drops it again.
    ibUserVertretung->append();
    dbGridVertretung->setFocus();
}

void TFAufgabenVertret::BtSendenClick()
{
    // Pressed on an untouched new row, this removes the row instead of storing it.
    listeSpeichern();
}

void TFAufgabenVertret::BtLoeschenClick()
{
    if (!ibUserVertretung->isActive() || ibUserVertretung->isEmpty())
        return;
    try {
        // A row still being inserted is not in the database yet, so cancelling it is enough and
        // nothing has to be saved.
        if (ibUserVertretung->state() == db::DataSet::State::Insert) {
            ibUserVertretung->cancel();
            return;
        }
        ibUserVertretung->remove();
        _dataGlobal->_QrySpeichern(ibUserVertretung);
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(ibUserVertretung, QStringLiteral("FAufgabenVertret.BtLoeschenClick"),
                                        QStringLiteral("Fehler beim Löschen"), QString(), &e);
    }
}

// Writes the reminder settings into the user's row, creating it when the query found none. Errors
// are shown but not reported to closeEvent, so they do not keep the window open.
void TFAufgabenVertret::einstellungenSchreiben()
{
    try {
        // Without an open data set there is no telling whether the user already has a row, so
        // nothing is written.
        if (!ibUserDaten->isActive())
            return;
        if (ibUserDaten->isEmpty()) {
            ibUserDaten->append();
            ibUserDaten->setValue(QStringLiteral("USERNAME"), FHaupt ? FHaupt->UserName : QString());
        } else {
            ibUserDaten->edit();
        }
        ibUserDaten->setValue(QStringLiteral("AUFGABENTIMER"), int(std::lround(wwSpinEditTimer->value())));
        // The constructor reads exactly "J" as on and anything else as off, so both places must
        // keep the same letter.
        ibUserDaten->setValue(QStringLiteral("AUFGABENERINNERUNGSTON"),
                              cbErinnerungston->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));
        // When saving fails, the callback below is skipped and the timer is not started anew with
        // settings that were not stored.
        if (!_dataGlobal->_QrySpeichern(ibUserDaten))
            return;
        if (_dataAufg && _dataAufg->Aufgabentimer_Starten)
            _dataAufg->Aufgabentimer_Starten();
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(ibUserDaten, QStringLiteral("FAufgabenVertret.FormClose"),
                                        QStringLiteral("Fehler beim Speichern der Benutzerdaten"), QString(), &e);
    }
}

// The list is saved first because only its failure can stop the closing; the settings follow, and
// both data sets are closed last, since writing needs them open.
void TFAufgabenVertret::closeEvent(QCloseEvent* event)
{
    if (!m_geschlossen) {
        // A row the database refuses keeps the window open with the row.
        if (!listeSpeichern()) {
            event->ignore();
            return;
        }
        // Set once the list is stored, so a further close event goes straight to the base class
        // and does not save again on closed data sets.
        m_geschlossen = true;
        if (Einstellung_Geaendert)
            einstellungenSchreiben();
        ibUserVertretung->close();
        ibUserDaten->close();
    }
    TFVeskForm::closeEvent(event);
}

} // namespace zv
