/*
 * Offers a fixed list of "#" placeholders in a modal picker and puts the chosen one into the text
 * being edited. felderEinfuegen drives the run: it empties the caller's hand-over text, finds the
 * text control to fill, runs the picker and then looks at that same text. The picker writes its
 * result through a reference, so text that is still empty afterwards means there is nothing to
 * insert. Each line of the list travels whole into its tree item and is cut down to the
 * placeholder only when a click is handled.
 */
#include "components/KeyWords.h"

#include "components/TextEditor.h"
#include "platform/Prompt.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zv::components {

namespace {

// The separators carry the structure that the picker relies on: a title holds no semicolon, while
// an entry starts with one so that its first column stays empty. A title containing a semicolon
// would be taken apart like an entry.
QStringList zeilenAnlegen()
{
    const QStringList ansprech = {QStringLiteral("Anrede"), QStringLiteral("Name"),  QStringLiteral("Telefon"),
                                  QStringLiteral("Fax"),    QStringLiteral("EMail"), QStringLiteral("Mobil"),
                                  QStringLiteral("Funktion")};
    QStringList z;
    const auto eintrag = [&z](const QString& label, const QString& platzhalter) {
        z << QLatin1Char(';') + label + QLatin1Char(';') + platzhalter;
    };
    // The label is also the tail of the placeholder, so "#AP" and "Anrede" give
    // ";Anrede;#APAnrede". Changing a word in the label list therefore changes the placeholder in
    // all six contact blocks, not only the text on display.
    const auto ansprechpartner = [&](const QString& titel, const QString& praefix) {
        z << titel;
        for (const QString& label : ansprech)
            eintrag(label, praefix + label);
    };

    z << QStringLiteral("Adresse:");
    eintrag(QStringLiteral("Name"), QStringLiteral("#AName"));
    eintrag(QStringLiteral("Bezeichnung"), QStringLiteral("#ABezeichnung"));
    eintrag(QStringLiteral("Ansprechpartner/Abteilung"), QStringLiteral("#AAbteilung"));
    eintrag(QStringLiteral("Strasse"), QStringLiteral("#AStrasse"));
    eintrag(QStringLiteral("Plz"), QStringLiteral("#APlz"));
    eintrag(QStringLiteral("Ort"), QStringLiteral("#AOrt"));
    eintrag(QStringLiteral("Telefon"), QStringLiteral("#ATelefon"));
    eintrag(QStringLiteral("Fax"), QStringLiteral("#AFax"));
    eintrag(QStringLiteral("EMail"), QStringLiteral("#AEMail"));
    eintrag(QStringLiteral("Internet"), QStringLiteral("#AInternet"));
    eintrag(QStringLiteral("KundenNr"), QStringLiteral("#AKundenNr"));
    z << QString();
    ansprechpartner(QStringLiteral("akuteller Ansprechp. der Adresse:"), QStringLiteral("#AP"));
    z << QString();
    ansprechpartner(QStringLiteral("Haupt-Ansprechp. der Adresse:"), QStringLiteral("#APHaupt"));
    z << QString();
    ansprechpartner(QStringLiteral("x Ansprechp. der Adresse:"), QStringLiteral("#AP1"));
    z << QString() << QString();
    z << QStringLiteral("Vertretung:");
    eintrag(QStringLiteral("Name"), QStringLiteral("#VName"));
    eintrag(QStringLiteral("Bezeichnung"), QStringLiteral("#VBezeichnung"));
    eintrag(QStringLiteral("Ansprechpartner/Abteilung"), QStringLiteral("#VAbteilung"));
    eintrag(QStringLiteral("Strasse"), QStringLiteral("#VStrasse"));
    eintrag(QStringLiteral("Plz-Ort"), QStringLiteral("#VPlz_Ort"));
    eintrag(QStringLiteral("Telefon"), QStringLiteral("#VTelefon"));
    eintrag(QStringLiteral("Fax"), QStringLiteral("#VFax"));
    eintrag(QStringLiteral("EMail"), QStringLiteral("#VEMail"));
    eintrag(QStringLiteral("Internet"), QStringLiteral("#VInternet"));
    z << QString();
    ansprechpartner(QStringLiteral("Aktueller Ansprechp. der Vertr.:"), QStringLiteral("#VP"));
    z << QString();
    ansprechpartner(QStringLiteral("Haupt-Ansprechp. der Vertretung:"), QStringLiteral("#VPHaupt"));
    z << QString();
    ansprechpartner(QStringLiteral("x Ansprechp. der Vertretung:"), QStringLiteral("#VP1"));
    z << QString() << QString();
    z << QStringLiteral("Vorgänge:");
    eintrag(QStringLiteral("Datum"), QStringLiteral("#VDatum"));
    eintrag(QStringLiteral("Thema"), QStringLiteral("#VThema"));
    z << QString();
    z << QStringLiteral("Allgemein:");
    eintrag(QStringLiteral("Datum"), QStringLiteral("#Datum"));
    eintrag(QStringLiteral("Benutzer-Anrede"), QStringLiteral("#BAnrede"));
    return z;
}

// Keeps a text control from hearing that it lost the focus while a modal
// window runs: a grid's cell editor would otherwise be closed and the caret
// lost before the text can go in.
class FokusHalten : public QObject
{
public:
    // A null target is allowed and makes the object do nothing. Qt asks the filter installed last
    // first, so this one sees the event before a filter that a grid's delegate put on its cell
    // editor earlier.
    explicit FokusHalten(QWidget* ziel)
        : m_ziel(ziel)
    {
        if (m_ziel)
            m_ziel->installEventFilter(this);
    }
    ~FokusHalten() override
    {
        // The target may have been destroyed while the modal window ran; the QPointer is null then
        // and there is no filter left to remove.
        if (m_ziel)
            m_ziel->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override
    {
        // Returning true ends the delivery, so neither older filters nor the control itself learn
        // of the loss. Other events go through unchanged.
        if (objekt == m_ziel && event->type() == QEvent::FocusOut)
            return true;
        return QObject::eventFilter(objekt, event);
    }

private:
    QPointer<QWidget> m_ziel;
};

// The text control behind the focus of a window: the focused widget or the
// text edit whose viewport it is.
QWidget* textSteuerelement(QWidget* fenster)
{
    QWidget* w = fenster ? fenster->focusWidget() : nullptr;
    // The climb includes the window itself and ends before its parent, so a text control outside
    // the window is not picked up. With a null window w is null as well, and the test of w first
    // keeps the parent from being asked for.
    for (; w && w != fenster->parentWidget(); w = w->parentWidget())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            return w;
    return nullptr;
}

} // namespace

TFKeyWords::TFKeyWords(QString& rueckgabe, QWidget* parent)
    : QDialog(parent)
    , m_rueckgabe(rueckgabe)
{
    setObjectName(QStringLiteral("FKeyWords"));
    setWindowTitle(QStringLiteral("Schlüsselwörter"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("bitte Felder für Übernahme anklicken :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    lbKeywords = new QTreeWidget(this);
    lbKeywords->setObjectName(QStringLiteral("lbKeywords"));
    lbKeywords->setToolTip(QStringLiteral("zu übernehmendes Schlüsselwort anklicken"));
    QFont schrift(QStringLiteral("Arial"));
    schrift.setPointSize(font().pointSize());
    lbKeywords->setFont(schrift);
    lbKeywords->setColumnCount(2);
    lbKeywords->setHeaderLabels({QStringLiteral("Bereich"), QStringLiteral("Felder")});
    lbKeywords->setRootIsDecorated(false);
    lbKeywords->setUniformRowHeights(true);
    // A click toggles its row and leaves other selected rows alone, so the handler has to go
    // through the list. A click that deselects the only selected row hands back nothing, yet still
    // closes the window.
    lbKeywords->setSelectionMode(QAbstractItemView::MultiSelection);
    lbKeywords->header()->setStretchLastSection(true);
    lbKeywords->header()->setSectionsMovable(false);
    lbKeywords->setColumnWidth(0, 156);
    for (const QString& zeile : zeilen()) {
        // ";Name;#AName" splits into "", "Name" and "#AName": the first two fill the columns and
        // the placeholder stays out of sight. A title gives one part, and value(1) then yields an
        // empty string instead of failing. A blank line also gives one part, hence the extra test
        // for emptiness before spanning.
        const QStringList teile = zeile.split(QLatin1Char(';'));
        auto* item = new QTreeWidgetItem(lbKeywords, {teile.value(0), teile.value(1)});
        // The whole line is kept because the visible columns lack the placeholder that the click
        // has to return.
        item->setData(0, Qt::UserRole, zeile);
        // A section title is longer than its column: it runs on over the labels' column.
        if (teile.size() == 1 && !zeile.isEmpty())
            item->setFirstColumnSpanned(true);
    }
    layout->addWidget(lbKeywords, 1);
    connect(lbKeywords, &QTreeWidget::itemClicked, this, [this] { lbKeywordsClick(); });

    // Wide enough for the longest title beside the longest label, tall
    // enough for a good part of the list.
    const QFontMetrics fm(schrift);
    // Only the second column is measured; titles and blank lines have no text there and count as
    // zero.
    int breiteFelder = 0;
    for (int i = 0; i < lbKeywords->topLevelItemCount(); ++i)
        breiteFelder = std::max(breiteFelder, fm.horizontalAdvance(lbKeywords->topLevelItem(i)->text(1)));
    // If the widest label takes 150 pixels and the title 200, the width is max(156 + 150, 200) +
    // 60 = 366. The size has to be set before the centring below, which subtracts the middle of
    // the window's own rectangle.
    resize(std::max(156 + breiteFelder, fm.horizontalAdvance(QStringLiteral("akuteller Ansprechp. der Adresse:"))) + 60,
           fm.height() * 30);
    // Centred on the screen rather than over its owner.
    if (QScreen* bildschirm = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(bildschirm->availableGeometry().center() - rect().center());
}

const QStringList& TFKeyWords::zeilen()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList z = zeilenAnlegen();
    return z;
}

QString TFKeyWords::rueckgabeVon(const QString& zeile)
{
    // In ";Ort;#AOrt" the "#" is at index 5, which leaves "#AOrt". A title such as "Adresse:" has
    // none and comes back whole, so clicking it hands over the title text; a blank line gives an
    // empty string.
    const qsizetype raute = zeile.indexOf(QLatin1Char('#'));
    return raute < 0 ? zeile : zeile.mid(raute);
}

void TFKeyWords::lbKeywordsClick()
{
    // Assigning rather than appending keeps the result to one line. With no row selected the
    // hand-over text is not touched.
    for (int i = 0; i < lbKeywords->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lbKeywords->topLevelItem(i);
        if (item->isSelected())
            m_rueckgabe = rueckgabeVon(item->data(0, Qt::UserRole).toString());
    }
    accept();
}

bool amCursorEinfuegen(QWidget* steuerelement, const QString& text)
{
    if (auto* zeile = qobject_cast<QLineEdit*>(steuerelement)) {
        // The start has to be read while the selection still exists, since insert replaces
        // selected text. In "Hallo Welt" with "Welt" selected the start is 6, and "#AName" gives
        // "Hallo #ANameWelt".
        const int anfang = zeile->hasSelectedText() ? zeile->selectionStart() : zeile->cursorPosition();
        zeile->deselect();
        zeile->setCursorPosition(anfang);
        // QLineEdit still applies its length limit and validator here, so the true below tells
        // that the widget was a text control, not that the whole text went in.
        zeile->insert(text);
        return true;
    }
    // Works on a copy of the control's cursor. setPosition moves the anchor too, which drops the
    // selection without deleting its text; with no selection, selectionStart is simply the caret.
    // The returned copy stands behind the inserted text and has to be set back to move the visible
    // caret there.
    const auto einfuegen = [&text](QTextCursor c) {
        c.setPosition(c.selectionStart());
        c.insertText(text);
        return c;
    };
    if (auto* edit = qobject_cast<QTextEdit*>(steuerelement)) {
        edit->setTextCursor(einfuegen(edit->textCursor()));
        return true;
    }
    // QPlainTextEdit does not derive from QTextEdit, so it needs a branch of its own.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(steuerelement)) {
        edit->setTextCursor(einfuegen(edit->textCursor()));
        return true;
    }
    return false;
}

void felderEinfuegen(QWidget* fenster, QString& rueckgabe, const std::function<void(const QString&)>& einfuegen)
{
    // A cancelled picker leaves the text as it was, so an old value would pass for a new choice.
    rueckgabe.clear();
    // Looked up before the picker opens and takes the focus. With a callback no control is needed
    // and the focus guard stays idle. The QPointer turns null if the control is destroyed
    // meanwhile, and the choice is then dropped.
    QPointer<QWidget> ziel = einfuegen ? nullptr : textSteuerelement(fenster);
    {
        // Declared before the picker and so destroyed after it: the focus loss stays hidden until
        // the picker is gone, and the filter is off again before the text goes in.
        const FokusHalten halten(ziel);
        TFKeyWords picker(rueckgabe, fenster);
        prompts().execDialog(picker);
    }
    if (!rueckgabe.isEmpty()) {
        if (einfuegen)
            einfuegen(rueckgabe);
        else if (ziel)
            amCursorEinfuegen(ziel, rueckgabe);
    }
    // The text belongs to the caller and may be shared, so the choice must not linger after it has
    // been used.
    rueckgabe.clear();
}

QAction* felderKnopfHinzufuegen(TFTextEditor& editor, QString& rueckgabe)
{
    // The action keeps a reference to the hand-over text, which must therefore live as long as the
    // button can be pressed. The editor inserts the choice itself through the callback, so no
    // search for the focused control takes place.
    QAction* knopf = editor.knopfHinzufuegen(QStringLiteral("Felder einfügen"), QStringLiteral("Platzhalter für Adress-Felder einfügen"),
                            [&rueckgabe](TFTextEditor& e) {
                                felderEinfuegen(&e, rueckgabe, [&e](const QString& text) { e.einfuegenAmCursor(text); });
                            });
    knopf->setObjectName(QStringLiteral("SpeedButton1"));
    return knopf;
}

} // namespace zv::components
