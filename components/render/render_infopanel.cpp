// The views of the information panels for the render program: every type,
// a dynamic panel folded and unfolded, a container with section boxes open
// and folded, and the title panel with each in-place bar.

#include "components/InfoPanel.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

// Each view builds its widgets on a window that lives on the stack and returns a picture from
// grab, which renders a window without showing it. The panels and labels are children of that
// window and are freed with it when the function returns; the QImage is a copy of its own and
// outlives them.
QImage infoPanelBild();
QImage infoPanelContainerBild();
QImage infoPanelLeistenBild();

namespace {

const QString kText = QStringLiteral(
    "Hier legen Sie fest, welche Adressen in der Liste erscheinen. Die Einstellungen gelten für alle "
    "Benutzer dieses Arbeitsplatzes und bleiben beim nächsten Start erhalten.");

// The preset is applied before geometry, title and caption, so the values passed in have the last
// word over whatever the preset sets. The parent owns the returned panel, and callers keep the
// pointer only to adjust it further.
TInfoPanel* panel(QWidget* eltern, TPanelTyp typ, const QRect& ort, const QString& titel = {},
                  const QString& text = {})
{
    auto* p = new TInfoPanel(eltern);
    // The name carries the enum's number, so two panels of one type in the same window, such as
    // the two ptDynamicPanel, share a name and cannot be told apart by it.
    p->setObjectName(QStringLiteral("ip%1").arg(int(typ)));
    p->ApplyPanelTypPreset(typ);
    p->setGeometry(ort);
    p->setTitle(titel);
    p->setCaption(text);
    return p;
}

QLabel* beschriftung(QWidget* eltern, const QString& text, int y)
{
    auto* l = new QLabel(text, eltern);
    l->setGeometry(8, y, 400, 16);
    return l;
}

} // namespace

QImage infoPanelBild()
{
    QWidget fenster;
    // The seven rows on the left end at y = 590 and the eight on the right at 554. A new row or a
    // greater height must still fit into the 610 pixels, or the picture cuts it off.
    fenster.resize(900, 610);
    fenster.setAutoFillBackground(true);
    fenster.setPalette(QPalette(Qt::white));
    int y = 4;
    // Places a label at y, returns the rectangle for the panel 18 pixels below it and moves y to
    // the next row. With y = 4 and a height of 110 the panel covers 22 to 132 and the next label
    // starts at 138. Because each call moves y, the order of the calls is the order on the page.
    auto zeile = [&](const QString& name, int hoehe) {
        beschriftung(&fenster, name, y);
        const QRect ort(8, y + 18, 430, hoehe);
        y += hoehe + 24;
        return ort;
    };

    auto* statisch = panel(&fenster, ptStaticPanel, zeile(QStringLiteral("ptStaticPanel"), 110),
                           QStringLiteral("Adressen-Filter"), kText);
    statisch->setSideTitleTexte(sttInfo);
    auto* offen = panel(&fenster, ptDynamicPanel, zeile(QStringLiteral("ptDynamicPanel aufgeklappt"), 110),
                        QStringLiteral("Aufgaben"), kText);
    offen->setSideTitleTexte(sttInfo);
    offen->Loaded();
    // The unfolded height equals the 110 pixels its row reserved, so the open panel does not run
    // into the row below. It is set before Expand so that it is known when the panel unfolds.
    offen->setHeightExpanded(110);
    offen->Expand();
    auto* zu = panel(&fenster, ptDynamicPanel, zeile(QStringLiteral("ptDynamicPanel zugeklappt (lesen)"), 24),
                     QStringLiteral("Aufgaben"), kText);
    // This panel gets no Expand, and its row reserves just 24 pixels for the folded state.
    zu->Loaded();
    panel(&fenster, ptHeadLinePanel, zeile(QStringLiteral("ptHeadLinePanel"), 24), QStringLiteral("Überschrift"));
    panel(&fenster, ptSubPanel, zeile(QStringLiteral("ptSubPanel"), 60), {}, kText);
    panel(&fenster, ptWindowFooterPanel, zeile(QStringLiteral("ptWindowFooterPanel"), 40));
    auto* knoepfe = panel(&fenster, ptButtonPanel, zeile(QStringLiteral("ptButtonPanel"), 56));
    auto* reihe = new QHBoxLayout(knoepfe);
    for (const char* t : {"Neu", "Speichern", "Löschen", "Beenden"})
        reihe->addWidget(new QPushButton(QString::fromUtf8(t), knoepfe));
    // The stretch takes up the width left over, so the buttons keep their size and stay together
    // on the left.
    reihe->addStretch();

    y = 4;
    // Uses the same y as zeile, which is why the left column has to be finished before y goes back
    // to 4. beschriftung puts labels at x = 8, so the label is moved over to 460 afterwards.
    auto rechts = [&](const QString& name, int hoehe) {
        auto* l = beschriftung(&fenster, name, y);
        l->move(460, y);
        const QRect ort(460, y + 18, 430, hoehe);
        y += hoehe + 24;
        return ort;
    };
    panel(&fenster, ptBorderPanel, rechts(QStringLiteral("ptBorderPanel"), 50), QStringLiteral("Rahmen"), kText);
    panel(&fenster, ptSplitterPanel, rechts(QStringLiteral("ptSplitterPanel"), 40));
    panel(&fenster, ptFramePanel, rechts(QStringLiteral("ptFramePanel"), 40));
    auto* titel = panel(&fenster, ptTitlePanel, rechts(QStringLiteral("ptTitlePanel"), 70), QStringLiteral("Titelband"));
    Q_UNUSED(titel);
    auto* text = panel(&fenster, ptTextBoxPanel, rechts(QStringLiteral("ptTextBoxPanel"), 80),
                       QStringLiteral("Textbox"), kText);
    text->setAlign(TAlign::alNone);
    text->setGeometry(text->geometry());
    auto* hilfe = panel(&fenster, ptContextHelpPanel, rechts(QStringLiteral("ptContextHelpPanel (mit Bild)"), 20));
    // Keeps the corner given by rechts but narrows the panel from 430 to 24 pixels.
    hilfe->resize(24, 20);
    hilfe->setStandardImageSmall(InfoPanelResInstance().HelpSmall);
    auto* unbekannt = panel(&fenster, ptUnKnown, rechts(QStringLiteral("ptUnKnown"), 40));
    unbekannt->setColor(0xFFFFFF);
    auto* kopfLeer = panel(&fenster, ptHeadLinePanel, rechts(QStringLiteral("ptHeadLinePanel ohne Abschnittsfarben (malt nichts)"), 24),
                           QStringLiteral("unsichtbar"));
    // All three section colours are set to 0 for the case named in the label. If the title
    // "unsichtbar" can be read in the picture, that behaviour has changed.
    kopfLeer->setSectionBoxColor1(0);
    kopfLeer->setSectionBoxColor2(0);
    kopfLeer->setSectionBoxColor3(0);
    return fenster.grab().toImage();
}

QImage infoPanelContainerBild()
{
    QWidget fenster;
    fenster.resize(520, 330);
    fenster.setAutoFillBackground(true);
    fenster.setPalette(QPalette(Qt::white));
    // Loaded and Collapse come last, when the container's settings and its three sections are in
    // place. The two containers stand side by side, from 8 to 238 and from 260 to 490.
    auto container = [&](int x, bool gefaltet) {
        auto* c = new TInfoPanel(&fenster);
        c->ApplyPanelTypPreset(ptContainerBoxPanel);
        c->setAlign(TAlign::alLeft);
        c->setMoveBox(true);
        c->setSideTitle(QStringLiteral("F I L T E R"));
        c->setGeometry(x, 8, 230, 310);
        for (const char* t : {"Suche", "Gruppe", "Kategorie"}) {
            auto* s = new TInfoPanel(c);
            s->ApplyPanelTypPreset(ptSectionBoxPanel);
            s->setTitle(QString::fromUtf8(t));
            s->setCaption(QStringLiteral("Inhalt des Abschnitts"));
            // Three sections of 90 pixels need 270 of the container's 310.
            s->resize(200, 90);
            s->setAlign(TAlign::alTop);
        }
        c->setMoveBox(true);
        c->Loaded();
        if (gefaltet)
            c->Collapse();
    };
    container(8, false);
    container(260, true);
    return fenster.grab().toImage();
}

QImage infoPanelLeistenBild()
{
    QWidget fenster;
    // Four cells of 210 pixels, each a panel of 200 and a gap of 10. The last panel starts at 638
    // and ends at 838, inside the 850.
    fenster.resize(4 * 210 + 10, 150);
    fenster.setAutoFillBackground(true);
    fenster.setPalette(QPalette(Qt::white));
    // The two arrays are read with the same index, so their order must match. A further
    // orientation also needs a higher loop limit and a wider window.
    const TInplaceBarOrientation arten[] = {ibo_Left, ibo_Right, ibo_Top, ibo_Bottom};
    const char* namen[] = {"ibo_Left", "ibo_Right", "ibo_Top", "ibo_Bottom"};
    for (int i = 0; i < 4; ++i) {
        auto* p = panel(&fenster, ptTitlePanel, QRect(8 + i * 210, 8, 200, 130), QString::fromLatin1(namen[i]));
        p->setInplaceBarOrientation(arten[i]);
        p->setInplaceBarSize(24);
    }
    return fenster.grab().toImage();
}

} // namespace zv
