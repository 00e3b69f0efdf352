/*
 * Shows step-by-step help in stay-on-top windows and a welcome window that can be switched off for
 * good. TFAssistent supplies the page stack and the buttons; the derived constructors fill it
 * through seiteAnlegen, with pictures painted at run time by fensterSkizze, so no image files are
 * needed for them. Page changes run through seiteZeigen, which also sets the state of the back and
 * forward buttons. The introduction adds a clickable diagram whose handlers jump to fixed page
 * numbers, so the order in which its pages are created matters. The welcome window shares just one
 * INI value between anzeigen, which reads it, and BtEndeClick, which writes it.
 */
#include "core/Assistenten.h"

#include "core/Symbol.h"
#include "platform/IniDatei.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zv {

namespace {

// The same colour stands as #1f4e79 in the style sheet of TShapeLabel; change both together, or
// the lines of the diagram no longer match the borders of its boxes.
const QColor kTitelFarbe(0x1f, 0x4e, 0x79);
const QColor kFlaeche(0xf3, 0xf6, 0xfa);

// With the defaults the label keeps the inherited font. As soon as a size or bold is asked for,
// both are settled: a size without fett sets bold to false explicitly. The layout or parent owns
// the returned label.
QLabel* textLabel(const QString& text, QWidget* parent, int punkte = 0, bool fett = false)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (punkte > 0 || fett) {
        QFont f = l->font();
        if (punkte > 0)
            f.setPointSize(punkte);
        f.setBold(fett);
        l->setFont(f);
    }
    return l;
}

// The diagram of the introduction's first page: boxes joined by lines.
class Diagramm : public QWidget
{
public:
    // The minimum size has to hold the boxes, which are placed at fixed coordinates without a
    // layout. The rightmost ones end at 490 + 100 = 590 and the lowest one at 262 + 28 = 290.
    explicit Diagramm(QWidget* parent)
        : QWidget(parent)
    {
        setMinimumSize(600, 330);
    }

    // Lines from the centre of the right edge of one box to the left edge of the other.
    QList<std::pair<QWidget*, QWidget*>> linien;

protected:
    // geometry() is relative to the parent, so the boxes must be direct children of this widget
    // for the coordinates to fit. The box "Adresse" at (10, 140) with size 120 x 28 has its right
    // edge at 129 and its centre at y = 153; the line to "Ansprechpartner" at (170, 20) therefore
    // runs from (129, 153) to (170, 33). The children are painted after their parent and lie on
    // top of the lines.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kTitelFarbe, 1.5));
        for (const auto& [von, nach] : linien) {
            const QRect a = von->geometry();
            const QRect b = nach->geometry();
            p.drawLine(QPoint(a.right(), a.center().y()), QPoint(b.left(), b.center().y()));
        }
    }
};

} // namespace

// Paints a small mock window: a title bar, then one row per string. A string with a colon after
// its first character becomes a caption with an input field, other strings become list rows. The
// width is fixed by the caller, the height follows from the number of rows. QPixmap requires that
// the GUI application object already exists.
QPixmap fensterSkizze(const QString& titel, const QStringList& zeilen, int breite)
{
    const int zeile = 22;
    // 30 pixels for the title bar and the gap below it, 22 per row, 10 at the bottom: two rows
    // give 30 + 44 + 10 = 84, an empty list gives 40.
    const int hoehe = 30 + zeile * int(zeilen.size()) + 10;
    QPixmap bild(breite, hoehe);
    bild.fill(Qt::white);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(kFlaeche);
    // The half-pixel offset puts the one-pixel outline on pixel centres; on whole coordinates
    // antialiasing would smear it over two pixels. The rectangles below use the same shift.
    p.drawRect(QRectF(0.5, 0.5, breite - 1, hoehe - 1));
    p.setBrush(kTitelFarbe);
    p.drawRect(QRectF(0.5, 0.5, breite - 1, 22));
    QFont f = p.font();
    f.setPointSize(8);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(6, 0, breite - 12, 22), Qt::AlignVCenter | Qt::AlignLeft, titel);
    // The three buttons of the title bar.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(breite - 18 - i * 16, 6, 10, 10));
    // Must agree with the 30 in hoehe, or the last row runs out of the picture.
    int y = 30;
    for (const QString& z : zeilen) {
        // The first colon decides, so "Termin: 12.03. 10:00" is split into "Termin:" and "12.03.
        // 10:00", and the second colon stays in the value. Without a colon indexOf returns -1, and
        // a colon in first place gives 0; both lead to the list row.
        const int doppelpunkt = z.indexOf(QLatin1Char(':'));
        if (doppelpunkt > 0) {
            p.setPen(Qt::black);
            // The caption gets 90 pixels from x = 8 and the field starts at 100.5, so a longer
            // caption is cut off and does not run into the field.
            p.drawText(QRect(8, y, 90, zeile - 4), Qt::AlignVCenter | Qt::AlignLeft, z.left(doppelpunkt + 1));
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(100.5, y + 0.5, breite - 110, zeile - 5));
            p.setPen(Qt::black);
            p.drawText(QRect(104, y, breite - 116, zeile - 4), Qt::AlignVCenter | Qt::AlignLeft, z.mid(doppelpunkt + 1).trimmed());
        } else {
            p.setPen(QColor(0xc0, 0xc8, 0xd0));
            // Alternates the background by position. The rows start at y = 30, 52, 74; modulo 44
            // this gives 30, 8, 30, so the first row is white, the second tinted and the third
            // white again. Changing the start value of y can swap the two colours.
            p.setBrush(y % (2 * zeile) < zeile ? QColor(0xe4, 0xec, 0xf4) : Qt::white);
            p.drawRect(QRectF(8.5, y + 0.5, breite - 17, zeile - 3));
            p.setPen(Qt::black);
            p.drawText(QRect(12, y, breite - 24, zeile - 4), Qt::AlignVCenter | Qt::AlignLeft, z);
        }
        y += zeile;
    }
    return bild;
}

// Qt::Window makes this a window of its own although it has a parent; the parent still destroys it
// along with itself. The page stack and buttons are created here, so derived constructors can add
// pages right away.
TFAssistent::TFAssistent(const QString& beschriftung, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    // Closing deletes the object. It must therefore be created with new, and a pointer kept
    // elsewhere needs a QPointer or similar to notice the end.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(beschriftung);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    LMDAssist1 = new QStackedWidget(this);
    LMDAssist1->setObjectName(QStringLiteral("LMDAssist1"));
    layout->addWidget(LMDAssist1, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    btnZurueck = new QPushButton(QStringLiteral("<- zurück"), this);
    btnZurueck->setObjectName(QStringLiteral("btnZurueck"));
    btnVor = new QPushButton(QStringLiteral("vor ->"), this);
    btnVor->setObjectName(QStringLiteral("btnVor"));
    btnBeenden = new QPushButton(QStringLiteral("beenden"), this);
    btnBeenden->setObjectName(QStringLiteral("btnBeenden"));
    for (QPushButton* k : {btnZurueck, btnVor, btnBeenden})
        knoepfe->addWidget(k);
    layout->addLayout(knoepfe);
    // No range check is needed here or in the next handler: on the first page this asks for -1,
    // which seiteZeigen ignores.
    connect(btnZurueck, &QPushButton::clicked, this, [this] { seiteZeigen(seite() - 1); });
    connect(btnVor, &QPushButton::clicked, this, [this] { seiteZeigen(seite() + 1); });
    connect(btnBeenden, &QPushButton::clicked, this, &TFAssistent::LMDAssist1Completed);
}

TFAssistent::~TFAssistent() = default;

// Is -1 while the stack has no page.
int TFAssistent::seite() const
{
    return LMDAssist1->currentIndex();
}

int TFAssistent::seitenAnzahl() const
{
    return LMDAssist1->count();
}

// An index outside the stack leaves page and buttons as they are, which the button handlers rely
// on. With six pages, index 5 disables btnVor because 5 + 1 < 6 is false; with a single page both
// buttons are disabled.
void TFAssistent::seiteZeigen(int index)
{
    if (index < 0 || index >= seitenAnzahl())
        return;
    LMDAssist1->setCurrentIndex(index);
    btnZurueck->setEnabled(index > 0);
    btnVor->setEnabled(index + 1 < seitenAnzahl());
}

// Goes through close() and not through hide(), so that WA_DeleteOnClose takes effect.
void TFAssistent::LMDAssist1Completed()
{
    close();
}

// Appends a page with a heading, an optional introduction and numbered steps, two steps to a grid
// row. Each step takes two columns, text and picture. The call order fixes the page index. The
// window jumps back to the first page after each call, so add pages before navigating.
QWidget* TFAssistent::seiteAnlegen(const QString& ueberschrift, const QString& einleitung, const QList<TAssiSchritt>& schritte)
{
    auto* seite = new QWidget(LMDAssist1);
    // Counts before the page is added, hence the + 1: the first page becomes Seite1, although its
    // index in the stack is 0.
    seite->setObjectName(QStringLiteral("Seite%1").arg(LMDAssist1->count() + 1));
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(textLabel(ueberschrift, seite, 14, true));
    if (!einleitung.isEmpty())
        layout->addWidget(textLabel(einleitung, seite));
    auto* gitter = new QGridLayout;
    gitter->setHorizontalSpacing(12);
    gitter->setVerticalSpacing(10);
    for (int i = 0; i < schritte.size(); ++i) {
        // Steps fill the grid from left to right. For i = 3 the row is 3 / 2 = 1 and the column (3
        // % 2) * 2 = 2, so the fourth step has its text in column 2 and its picture in column 3.
        const int zeile = i / 2;
        const int spalte = (i % 2) * 2;
        // The number is filled in before the text. In this order a percent sign followed by a
        // digit inside the step text is left alone, since no further arg() follows.
        auto* text = textLabel(QStringLiteral("%1. %2").arg(i + 1).arg(schritte[i].text), seite);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        text->setMinimumWidth(150);
        gitter->addWidget(text, zeile, spalte);
        // A null pixmap marks a step without a picture; its grid cell stays empty and the
        // numbering goes on as usual.
        if (!schritte[i].bild.isNull()) {
            auto* bild = new QLabel(seite);
            bild->setPixmap(schritte[i].bild);
            bild->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            gitter->addWidget(bild, zeile, spalte + 1);
        }
    }
    layout->addLayout(gitter);
    layout->addStretch();
    LMDAssist1->addWidget(seite);
    // Needed after each new page, because whether btnVor is enabled depends on the number of
    // pages, which has just changed.
    seiteZeigen(0);
    return seite;
}

// Centres once per object. Later show events, for example after hiding, keep the position the user
// has chosen.
void TFAssistent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_zentriert)
        return;
    // Set before the owner is looked up, so a window without an owner counts as handled too and
    // stays where the system puts it.
    m_zentriert = true;
    // Centred on the owner (the main window) the first time it shows.
    if (QWidget* owner = parentWidget()) {
        // window() climbs to the top-level window, so the centring also works when the owner is a
        // widget embedded in it.
        const QRect rahmen = owner->window()->frameGeometry();
        QRect g = frameGeometry();
        g.moveCenter(rahmen.center());
        move(g.topLeft());
    }
}

// The name is passed in as the object name, by which a box can be found among its siblings.
TShapeLabel::TShapeLabel(const QString& text, const QString& name, QWidget* parent)
    : QLabel(text, parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QLabel { background: #e8f0f8; border: 1px solid #1f4e79; border-radius: 8px; padding: 3px; }"));
}

// Qt delivers the release to the widget that got the press, even if the pointer has left it
// meanwhile. The rect test therefore lets the user cancel a click by dragging off the box, as with
// a button.
void TShapeLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// Creates six pages: the diagram at index 0, then five text pages at indexes 1 to 5. The click
// handlers below use these indexes as literal numbers, so inserting or moving a seiteAnlegen call
// means adapting them.
TFAssiEinfuehrung::TFAssiEinfuehrung(QWidget* owner)
    : TFAssistent(QStringLiteral("Einführung"), owner)
{
    setObjectName(QStringLiteral("FAssiEinfuehrung"));
    // Page 1: the overview with the diagram.
    auto* erste = new QWidget(LMDAssist1);
    // This page is built by hand because of the diagram, so it gets the name here that
    // seiteAnlegen would have given it. As it joins the stack before the first seiteAnlegen call,
    // the next page becomes Seite2.
    erste->setObjectName(QStringLiteral("Seite1"));
    auto* layout = new QVBoxLayout(erste);
    layout->addWidget(textLabel(QStringLiteral("Willkommen bei Zelvaris"), erste, 16, true));
    layout->addWidget(textLabel(QStringLiteral("Verwalten Sie Adressen mit Ansprechpartnern, Terminen und Vorgängen."), erste));
    layout->addWidget(textLabel(QStringLiteral("Überblick"), erste, 12, true));
    layout->addWidget(textLabel(QStringLiteral("Vorgänge sind Aktionen oder \nReaktionen in Zusammenhang\nmit der Adresse:"), erste));
    auto* diagramm = new Diagramm(erste);
    layout->addWidget(diagramm);
    layout->addStretch();
    // Creates a box as a direct child of the diagram, as its line drawing requires. The number
    // goes into the object name and has to be unique; the height is 28 throughout.
    const auto kasten = [diagramm](const QString& text, int nummer, int x, int y, int b = 120) {
        auto* k = new TShapeLabel(text, QStringLiteral("LMDShapeLabel%1").arg(nummer), diagramm);
        k->setGeometry(x, y, b, 28);
        return k;
    };
    LMDShapeLabel1 = kasten(QStringLiteral("Adresse"), 1, 10, 140);
    LMDShapeLabel2 = kasten(QStringLiteral("Ansprechpartner"), 2, 170, 20);
    LMDShapeLabel15 = kasten(QStringLiteral("Termine"), 15, 170, 90);
    LMDShapeLabel3 = kasten(QStringLiteral("Vorgänge"), 3, 170, 200);
    LMDShapeLabel5 = kasten(QStringLiteral("Aktionen"), 5, 330, 150);
    auto* reaktionen = kasten(QStringLiteral("Reaktionen"), 4, 330, 250);
    // This assignment replaces the whole list, so it must come before beispiele appends the lines
    // to the example boxes.
    diagramm->linien = {{LMDShapeLabel1, LMDShapeLabel2}, {LMDShapeLabel1, LMDShapeLabel15}, {LMDShapeLabel1, LMDShapeLabel3},
                        {LMDShapeLabel3, LMDShapeLabel5}, {LMDShapeLabel3, reaktionen}};
    // Numbers 1 to 5 and 15 are taken by the boxes above. The eight examples get 6 to 13; from the
    // tenth example on, the name of the "Termine" box would be given out twice.
    int nummer = 6;
    // Stacks the examples in the right-hand column, 34 pixels apart, and joins each to its box.
    // Since nummer is captured by reference, the second call goes on at 10 where the first stopped
    // at 9. Four texts from y = 0 land at 0, 34, 68 and 102; the second group starts at 160 and
    // ends at 262, clear of the first.
    const auto beispiele = [&](QWidget* von, const QStringList& texte, int y) {
        for (const QString& t : texte) {
            diagramm->linien.append({von, kasten(t, nummer++, 490, y, 100)});
            y += 34;
        }
    };
    beispiele(LMDShapeLabel5, {QStringLiteral("Telefonat"), QStringLiteral("Brief"), QStringLiteral("Angebot"), QStringLiteral("Besuch")}, 0);
    beispiele(reaktionen, {QStringLiteral("Telefonat"), QStringLiteral("Anfrage"), QStringLiteral("Bestellung"), QStringLiteral("Absage")},
              160);
    LMDAssist1->addWidget(erste);
    // Connected to five boxes that each lead to a text page; the example boxes have no connection.
    connect(LMDShapeLabel1, &TShapeLabel::clicked, this, &TFAssiEinfuehrung::LMDShapeLabel1Click);
    connect(LMDShapeLabel2, &TShapeLabel::clicked, this, &TFAssiEinfuehrung::LMDShapeLabel2Click);
    connect(LMDShapeLabel15, &TShapeLabel::clicked, this, &TFAssiEinfuehrung::LMDShapeLabel15Click);
    connect(LMDShapeLabel3, &TShapeLabel::clicked, this, &TFAssiEinfuehrung::LMDShapeLabel3Click);
    connect(LMDShapeLabel5, &TShapeLabel::clicked, this, &TFAssiEinfuehrung::LMDShapeLabel5Click);

    const QString adressen = QStringLiteral("Adressen");
    // Becomes index 1, the target of LMDShapeLabel1Click. The four calls after it follow in the
    // order of indexes 2 to 5.
    seiteAnlegen(QStringLiteral("Adresse eingeben:"), QString(),
                 {{QStringLiteral("Öffnen Sie im Menü \"Adressen\" das Adressfenster."),
                   fensterSkizze(adressen, {QStringLiteral("Suchname: MÜLLER"), QStringLiteral("Name: Müller GmbH")})},
                  {QStringLiteral("Klicken Sie auf \"Neu\" und geben Sie Suchname, Name und Anschrift ein."),
                   fensterSkizze(adressen, {QStringLiteral("Straße: Hauptstr. 1"), QStringLiteral("PLZ/Ort: 70173 Stuttgart"),
                                            QStringLiteral("Telefon: 0711 12345")})},
                  {QStringLiteral("Speichern Sie die Adresse mit \"Speichern\"."), QPixmap()}});
    seiteAnlegen(QStringLiteral("Ansprechpartner"), QString(),
                 {{QStringLiteral("Wählen Sie im Adressfenster die Seite \"Ansprechpartner\"."),
                   fensterSkizze(adressen, {QStringLiteral("Herr Peter Müller"), QStringLiteral("Frau Anna Schmidt")})},
                  {QStringLiteral("Mit \"Neu\" legen Sie einen weiteren Ansprechpartner an."),
                   fensterSkizze(QStringLiteral("Ansprechpartner"), {QStringLiteral("Name: Schmidt"), QStringLiteral("Vorname: Anna"),
                                                                     QStringLiteral("Telefon: 0711 12345-20")})}});
    seiteAnlegen(QStringLiteral("Termine:"), QString(),
                 {{QStringLiteral("Im Menü \"Aufgaben/Termine\" sehen Sie Ihre Aufgaben und Termine."),
                   fensterSkizze(QStringLiteral("Aufgaben/Termine"), {QStringLiteral("10:00  Rückruf Müller GmbH"),
                                                                      QStringLiteral("14:30  Besuch Schmidt KG")})},
                  {QStringLiteral("\"neue Aufgabe\" in der Leiste unten legt einen Termin zu einer Adresse an."),
                   fensterSkizze(QStringLiteral("Aufgabe/Termin"), {QStringLiteral("Termin: 12.03. 10:00"), QStringLiteral("Art: Telefon")})}});
    seiteAnlegen(QStringLiteral("Vorgänge:"), QStringLiteral("Aktionen stehen links,  Reaktionen rechts."),
                 {{QStringLiteral("Die Seite \"Vorgänge\" des Adressfensters zeigt alle Vorgänge der Adresse."),
                   fensterSkizze(adressen, {QStringLiteral("Aktion: Brief 02.03."), QStringLiteral("Reaktion: Anfrage 05.03.")})},
                  {QStringLiteral("Ein Doppelklick öffnet den Vorgang."), QPixmap()}});
    seiteAnlegen(QStringLiteral("Vorgang Aktionen:"), QStringLiteral("wählen Sie eine Vorgangsart aus:"),
                 {{QStringLiteral("Klicken Sie auf der Seite \"Vorgänge\" auf \"neue Aktion\"."), QPixmap()},
                  {QStringLiteral("Wählen Sie die Art, zum Beispiel \"Brief\" oder \"Telefonat\"."),
                   fensterSkizze(QStringLiteral("Aktion"), {QStringLiteral("Art: Brief"), QStringLiteral("Betreff: Angebot"),
                                                            QStringLiteral("Datum: 12.03.")})},
                  {QStringLiteral("Speichern Sie die Aktion."), QPixmap()}});
    seiteZeigen(0);
}

// This and the four handlers below hold the page index as a number. It is zero-based, so 1 is the
// second page, the one named Seite2.
void TFAssiEinfuehrung::LMDShapeLabel1Click()
{
    seiteZeigen(1);
}

void TFAssiEinfuehrung::LMDShapeLabel2Click()
{
    seiteZeigen(2);
}

// The number in the name belongs to the box, not to the page: "Termine" is the third text page and
// thus index 3.
void TFAssiEinfuehrung::LMDShapeLabel15Click()
{
    seiteZeigen(3);
}

// Index 4 is the general page on Vorgänge; the next handler leads to index 5, the page on creating
// an Aktion.
void TFAssiEinfuehrung::LMDShapeLabel3Click()
{
    seiteZeigen(4);
}

void TFAssiEinfuehrung::LMDShapeLabel5Click()
{
    seiteZeigen(5);
}

// A single page whose four steps fill a grid of two rows. With one page both navigation buttons
// are disabled and beenden remains.
TFAssiAdresseSuchen::TFAssiAdresseSuchen(QWidget* owner)
    : TFAssistent(QStringLiteral("Beispiel Adresse suchen"), owner)
{
    setObjectName(QStringLiteral("FAssiAdresseSuchen"));
    const QString adressen = QStringLiteral("Adressen");
    seiteAnlegen(QStringLiteral("Beispiel: Adressen suchen"), QStringLiteral("Es gibt verschiedene Möglichkeiten, eine Adresse zu finden:"),
                 {{QStringLiteral("Das Adressfenster öffnet sich mit der zuletzt eingegebenen Adresse."),
                   fensterSkizze(adressen, {QStringLiteral("Name: Müller GmbH"), QStringLiteral("Ort: Stuttgart")})},
                  {QStringLiteral("Navigations-Schalter: blättern Sie vor und zurück."),
                   fensterSkizze(adressen, {QStringLiteral("|<   <   >   >|")})},
                  {QStringLiteral("Adressen-Liste: ein Klick auf eine Zeile zeigt die Adresse."),
                   fensterSkizze(adressen, {QStringLiteral("Bäcker OHG"), QStringLiteral("Müller GmbH"), QStringLiteral("Schmidt KG")})},
                  {QStringLiteral("Suchname: tippen Sie die ersten Buchstaben in den Schnellfilter."),
                   fensterSkizze(adressen, {QStringLiteral("Suchname: MÜL")})}});
}

// Five steps on one page: the fifth has i = 4 and stands alone in the third row, on the left. The
// second and fifth pass a null pixmap and show text alone.
TFAssiBriefIntern::TFAssiBriefIntern(QWidget* owner)
    : TFAssistent(QStringLiteral("Beispiel: Brief schreiben mit internem Texteditor:"), owner)
{
    setObjectName(QStringLiteral("FAssiBriefIntern"));
    seiteAnlegen(QStringLiteral("Beispiel: Brief schreiben"), QString(),
                 {{QStringLiteral("Suchen Sie die Adresse im Adressfenster."),
                   fensterSkizze(QStringLiteral("Adressen"), {QStringLiteral("Name: Müller GmbH")})},
                  {QStringLiteral("Klicken Sie auf der Seite \"Vorgänge\" auf \"neue Aktion\"."), QPixmap()},
                  {QStringLiteral("Wählen Sie die Vorgangsart \"Brief\"; sie ist mit einer Text-Vorlage verknüpft."),
                   fensterSkizze(QStringLiteral("Aktion"), {QStringLiteral("Art: Brief")})},
                  {QStringLiteral("Der interne Texteditor öffnet sich mit dem Brief; die Adressfelder sind schon ausgefüllt."),
                   fensterSkizze(QStringLiteral("Texteditor"), {QStringLiteral("Müller GmbH"), QStringLiteral("Sehr geehrte Damen und Herren,")})},
                  {QStringLiteral("\"Speichern und schließen\" legt den Brief beim Vorgang ab."), QPixmap()}});
}

// Pictures belong to steps 1 and 3, both in the left half of the grid, so the picture column on
// the right stays empty.
TFAssiBriefWord::TFAssiBriefWord(QWidget* owner)
    : TFAssistent(QStringLiteral("Beispiel: Brief mit \"Word\" schreiben"), owner)
{
    setObjectName(QStringLiteral("FAssiBriefWord"));
    seiteAnlegen(QStringLiteral("Beispiel: Brief schreiben mit \"Word\""), QString(),
                 {{QStringLiteral("Suchen Sie die Adresse im Adressfenster."),
                   fensterSkizze(QStringLiteral("Adressen"), {QStringLiteral("Name: Müller GmbH")})},
                  {QStringLiteral("Klicken Sie auf der Seite \"Vorgänge\" auf \"neue Aktion\"."), QPixmap()},
                  {QStringLiteral("Wählen Sie die Vorgangsart \"Brief Word\"; sie ist mit einem Word-Dokument verknüpft."),
                   fensterSkizze(QStringLiteral("Aktion"), {QStringLiteral("Art: Brief Word")})},
                  {QStringLiteral("Die Textverarbeitung öffnet den Brief mit der Anschrift der Adresse."), QPixmap()},
                  {QStringLiteral("Speichern Sie den Brief; er bleibt mit dem Vorgang verknüpft."), QPixmap()}});
}

TFAssiVorgangVerknuepfen::TFAssiVorgangVerknuepfen(QWidget* owner)
    : TFAssistent(QStringLiteral("Beispiel: Vorgänge mit Dokumente verknüpfen"), owner)
{
    setObjectName(QStringLiteral("FAssiVorgangVerknuepfen"));
    // Used as the title of both sketches. In the first the rows have no colon and appear as a
    // list; in the second "Datei:" and "Interner Editor:" become input fields.
    const QString arten = QStringLiteral("Aktionsarten");
    seiteAnlegen(QStringLiteral("Beispiel: Vorgänge mit Dokumente verknüpfen"), QString(),
                 {{QStringLiteral("Öffnen Sie im Menü \"Stammdaten\" die \"Aktionsarten\"."),
                   fensterSkizze(arten, {QStringLiteral("Brief"), QStringLiteral("Telefonat"), QStringLiteral("Angebot")})},
                  {QStringLiteral("Wählen Sie die Art, die ein Dokument erhalten soll."), QPixmap()},
                  {QStringLiteral("Tragen Sie die Vorlage-Datei ein oder wählen Sie den internen Editor."),
                   fensterSkizze(arten, {QStringLiteral("Datei: angebot.odt"), QStringLiteral("Interner Editor: nein")})},
                  {QStringLiteral("Legen Sie die Vorlage-Datei im Vorlagen-Ordner ab."), QPixmap()},
                  {QStringLiteral("Eine neue Aktion dieser Art erstellt nun das Dokument aus der Vorlage."), QPixmap()}});
}

// Keeps the path of the INI file until the window is closed, because the choice is written at that
// point. The window deletes itself on closing.
TFWillkommen::TFWillkommen(const QString& iniPfad, QWidget* parent)
    : QWidget(parent)
    , m_iniPfad(iniPfad)
{
    setObjectName(QStringLiteral("FWillkommen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("willkommen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textLabel(QStringLiteral("willkommen zu \ndie Software zur Verwaltung von Adressen und Vorgängen."), this));
    layout->addWidget(textLabel(QStringLiteral("Zelvaris"), this, 20, true));
    auto* bild = new QLabel(this);
    bild->setObjectName(QStringLiteral("Image1"));
    QPixmap symbol(96, 96);
    // A new pixmap has undefined content, so it must be filled before the symbol is painted on it.
    symbol.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be shared while a painter is still active on it.
        QPainter p(&symbol);
        programmSymbolZeichnen(p, QRectF(0, 0, 96, 96));
    }
    bild->setPixmap(symbol);
    layout->addWidget(bild, 0, Qt::AlignHCenter);
    layout->addWidget(textLabel(
        QStringLiteral("Einen schnellen Überblick über die Möglichkeiten erhalten Sie\nim Menü \"Hilfe\" , \"Einführung\" :"), this));
    layout->addWidget(textLabel(QStringLiteral("Im gleichen Menü empfehlen wir das Nachvollziehen \nder Beispiele."), this));
    auto* unten = new QHBoxLayout;
    cbNichtAnzeigen = new QCheckBox(QStringLiteral("dieses Fenster nicht mehr anzeigen."), this);
    cbNichtAnzeigen->setObjectName(QStringLiteral("cbNichtAnzeigen"));
    BtEnde = new QPushButton(QStringLiteral("Ende"), this);
    BtEnde->setObjectName(QStringLiteral("BtEnde"));
    unten->addWidget(cbNichtAnzeigen);
    unten->addStretch();
    unten->addWidget(BtEnde);
    layout->addLayout(unten);
    connect(BtEnde, &QPushButton::clicked, this, &TFWillkommen::BtEndeClick);
}

// Suppresses the window just for the exact text "0". Whatever else readString returns, an empty
// string included, lets it appear. The section and key must match those in BtEndeClick.
bool TFWillkommen::anzeigen(const QString& iniPfad)
{
    return IniDatei(iniPfad).readString(QStringLiteral("Hauptfenster"), QStringLiteral("Willkommen")) != QLatin1String("0");
}

// Saves the choice if the box is ticked and then closes, even when saving has failed. The setting
// is written here and nowhere else in this class, so closing by the title bar leaves it unchanged.
// Inside an MDI area the parent is a QMdiSubWindow, and closing that frame takes the content with
// it; closing the content by itself is meant for the free-standing case.
void TFWillkommen::BtEndeClick()
{
    // An unticked box writes nothing; there is no path that sets the value back to another one.
    if (cbNichtAnzeigen->isChecked()) {
        IniDatei ini(m_iniPfad);
        // The order of the conditions matters: if the file could not be loaded, writeString and
        // save are skipped, so an unread file is not overwritten with a nearly empty one. A failed
        // write likewise prevents the save.
        const bool gespeichert = !ini.loadFailed()
                                 && ini.writeString(QStringLiteral("Hauptfenster"), QStringLiteral("Willkommen"), QStringLiteral("0"))
                                 && ini.save();
        // Path and error text are inserted by one arg() call with two arguments, so a percent sign
        // with a digit in the path is not taken for a placeholder. The message comes before the
        // closing, while ini and m_iniPfad still exist.
        if (!gespeichert)
            prompts().message(PromptKind::Error,
                              QStringLiteral("Die Einstellung \"dieses Fenster nicht mehr anzeigen\" konnte nicht in der Datei\n%1\n"
                                             "gespeichert werden:\n%2\n\nDas Fenster erscheint beim nächsten Start wieder.")
                                  .arg(m_iniPfad, ini.errorString()));
    }
    // The child window frame closes with it.
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()))
        rahmen->close();
    else
        close();
}

} // namespace zv
