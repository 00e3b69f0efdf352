/*
 * Paints a button by hand and runs its mouse, keyboard and focus handling, optionally linked to a
 * QAction. paintEvent() derives colours, image and caption from the fields on each paint. Mouse
 * release, Click() and the space key lead to klick(), which handles the dialog result, the hot
 * state and OnClick. The action link copies the action's properties into the button and follows
 * later changes where the button still holds the copied value. Buttons under one parent that share
 * a non-zero group number move together or switch off each other's hot state.
 */
#include "components/zubButton.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace zv {

namespace {

// Painting, hit testing and the minimum width of the menu take the width of the arrow strip from
// here.
constexpr int kDropDownBreite = 20;
constexpr int kBildMass = 16; // images count as 16 x 16 for the layout

// The lines of a text word-wrapped into an area; the last line that fits ends
// in an ellipsis when the text goes on.
QStringList textZeilen(const QString& text, const QFont& font, int breite, int hoehe)
{
    QStringList zeilen;
    const QFontMetrics fm(font);
    // One line is kept even in an area lower than a line, and the inner qMax prevents a division
    // by zero. With a line spacing of 15, a height of 25 gives 1 line and 32 gives 2.
    const int maxZeilen = qMax(1, hoehe / qMax(1, fm.lineSpacing()));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> bereiche;
    for (QTextLine zeile = layout.createLine(); zeile.isValid(); zeile = layout.createLine()) {
        // The text a line takes is only known once its width is set, so start and length are read
        // afterwards. The content area can shrink to nothing, hence at least 1.
        zeile.setLineWidth(qMax(1, breite));
        bereiche.append({zeile.textStart(), zeile.textLength()});
    }
    layout.endLayout();
    for (int i = 0; i < bereiche.size() && i < maxZeilen; ++i) {
        // True only when text is left over: with 3 wrapped lines and room for 2 it holds for i =
        // 1, with 2 wrapped lines for none.
        const bool letzte = i == maxZeilen - 1 && i + 1 < bereiche.size();
        // The last line gets the whole rest of the text. Its own wrapped part alone would fit the
        // width, and elidedText() would then add no ellipsis.
        QString teil = letzte ? text.mid(bereiche[i].first) : text.mid(bereiche[i].first, bereiche[i].second);
        teil = teil.trimmed();
        // Word wrap does not break inside a word, so a single word wider than the area has to be
        // shortened as well.
        if (letzte || fm.horizontalAdvance(teil) > breite)
            teil = fm.elidedText(teil, Qt::ElideRight, breite);
        zeilen.append(teil);
    }
    return zeilen;
}

void textZeichnen(QPainter& p, const QRect& bereich, const QString& text, Qt::Alignment horizontal,
                  bool vertikalZentrieren)
{
    const QFontMetrics fm(p.font());
    const QStringList zeilen = textZeilen(text, p.font(), bereich.width(), bereich.height());
    const int hoehe = static_cast<int>(zeilen.size()) * fm.lineSpacing();
    int y = bereich.top();
    // Two lines of 15 in a height of 40 start 5 below the top. Text as high as the area or higher
    // starts at the top edge.
    if (vertikalZentrieren && hoehe < bereich.height())
        y += (bereich.height() - hoehe) / 2;
    for (const QString& zeile : zeilen) {
        p.drawText(QRect(bereich.left(), y, bereich.width(), fm.lineSpacing()), horizontal | Qt::AlignTop, zeile);
        y += fm.lineSpacing();
    }
}

} // namespace

// --- action link --------------------------------------------------------------

TzubButtonAction::TzubButtonAction(TzubButton* client)
    : QObject(client)
    , m_client(client)
{
}

void TzubButtonAction::setAction(QAction* action)
{
    // The old action must be cut off before the pointer is overwritten, or its changes would still
    // reach aktionGeaendert().
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (!action)
        return;
    connect(action, &QAction::changed, this, &TzubButtonAction::aktionGeaendert);
    // Linking copies everything, whatever the button held before.
    m_caption = action->text();
    // The remembered values are the yardstick for aktionGeaendert(): a button that differs from
    // them was changed on its own.
    m_enabled = action->isEnabled();
    m_visible = action->isVisible();
    m_checked = action->isChecked();
    m_bild = action->icon().cacheKey();
    m_client->setCaption(m_caption);
    m_client->setEnabled(m_enabled);
    // Showing a widget without a parent would open it as a window of its own, so only hiding is
    // passed on then.
    if (m_client->parentWidget() || !m_visible)
        m_client->setVisible(m_visible);
    m_client->setAktionsBild(action->icon());
    m_client->setHot(m_checked);
    // The handler holds a guarded pointer because it can outlive the action, for instance as a
    // copy made by Assign(). A click then does nothing.
    QPointer<QAction> ziel(action);
    m_client->OnClick = [ziel](TzubButton*) {
        if (ziel)
            ziel->trigger();
    };
}

// Carries a change of the action over property by property, but only where the button still holds
// the value last taken from the action. If "Save" is remembered and the button was given "Store",
// a new action text "Save as" is remembered but not shown. Each comparison must come before its
// remembered value is renewed.
void TzubButtonAction::aktionGeaendert()
{
    if (!m_action)
        return;
    TzubButton* b = m_client;
    if (b->Caption() == m_caption)
        b->setCaption(m_action->text());
    m_caption = m_action->text();
    // WA_ForceDisabled is the button's own state. isEnabled() is also false under a disabled
    // parent and would look like a change made on the button.
    if (!b->testAttribute(Qt::WA_ForceDisabled) == m_enabled)
        b->setEnabled(m_action->isEnabled());
    m_enabled = m_action->isEnabled();
    // isHidden() likewise reflects the button itself, whereas isVisible() is also false while the
    // parent is not shown.
    if (!b->isHidden() == m_visible && (b->parentWidget() || !m_action->isVisible()))
        b->setVisible(m_action->isVisible());
    m_visible = m_action->isVisible();
    if (b->Hot() == m_checked)
        b->setHot(m_action->isChecked());
    m_checked = m_action->isChecked();
    // QIcon has no equality operator, so the cache key serves to recognise the icon.
    if (b->m_aktionsBild.cacheKey() == m_bild)
        b->setAktionsBild(m_action->icon());
    m_bild = m_action->icon().cacheKey();
}

// --- button -------------------------------------------------------------------

TzubButton::TzubButton(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    resize(100, 25);
}

TzubButton::~TzubButton() = default;

void TzubButton::setCaption(const QString& caption)
{
    neuZeichnenMit(m_caption, caption);
}

void TzubButton::setHot(bool hot)
{
    if (hot == m_hot)
        return;
    m_hot = hot;
    // Switching on a button of a radio group switches off its siblings with the same number. Those
    // calls pass false and skip this branch, so they go no further. Group 0 means no group.
    if (hot && RadioGroup != 0) {
        for (TzubButton* b : geschwister())
            if (b->RadioGroup == RadioGroup)
                b->setHot(false);
    }
    update();
}

void TzubButton::setImageList(Bildliste* liste)
{
    // Without this, changes of the previous list would go on repainting the button.
    if (m_imageList)
        disconnect(m_imageList, nullptr, this, nullptr);
    m_imageList = liste;
    if (liste)
        connect(liste, &Bildliste::changed, this, qOverload<>(&QWidget::update));
    update();
}

void TzubButton::setImageIndex(int index)
{
    neuZeichnenMit(m_imageIndex, index);
}

void TzubButton::setImagePos(TImagePos pos)
{
    neuZeichnenMit(m_imagePos, pos);
}

void TzubButton::setImageBorder(int wert)
{
    neuZeichnenMit(m_imageBorder, wert);
}

void TzubButton::setImageSpace(int wert)
{
    neuZeichnenMit(m_imageSpace, wert);
}

void TzubButton::setBorderStyle(TBorderStyle stil)
{
    neuZeichnenMit(m_borderStyle, stil);
}

void TzubButton::setRoundValue(int wert)
{
    neuZeichnenMit(m_roundValue, wert);
}

void TzubButton::setPopupMenu(QMenu* menue)
{
    if (menue == m_popupMenu)
        return;
    m_popupMenu = menue;
    update();
}

void TzubButton::setSpacing(int wert)
{
    neuZeichnenMit(m_spacing, wert);
}

void TzubButton::setAlign(TAlign align)
{
    neuZeichnenMit(m_align, align);
}

void TzubButton::setTabStop(bool tabStop)
{
    setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

void TzubButton::setPicture(const QPixmap& bild)
{
    m_picture = bild;
    // The colour of the top left pixel becomes transparent wherever it occurs in the image, inside
    // the motif too. A null pixmap has no such pixel to read.
    if (!bild.isNull())
        m_picture.setMask(bild.createMaskFromColor(bild.toImage().pixelColor(0, 0), Qt::MaskInColor));
    update();
}

QAction* TzubButton::Action() const
{
    return m_actionLink ? m_actionLink->action() : nullptr;
}

void TzubButton::setAction(QAction* action)
{
    // Destroying the link also ends its connection to the action. The icon is cleared, while the
    // caption and the enabled state stay as last copied.
    if (!action) {
        m_actionLink.reset();
        setAktionsBild({});
        return;
    }
    // The link is created on first use and kept for later actions; its setAction() lets go of the
    // previous one.
    if (!m_actionLink)
        m_actionLink = std::make_unique<TzubButtonAction>(this);
    m_actionLink->setAction(action);
}

void TzubButton::setAktionsBild(const QIcon& bild)
{
    m_aktionsBild = bild;
    update();
}

void TzubButton::farbeSetzen(TColor& ziel, TColor wert)
{
    neuZeichnenMit(ziel, wert);
}

void TzubButton::linieSetzen(int seite, bool an)
{
    // Sides count 0 left, 1 top, 2 right, 3 bottom, as paintEvent() draws them; seite must lie in
    // that range. The lines matter only without rounded corners.
    neuZeichnenMit(m_lines[seite], an);
}

QList<TzubButton*> TzubButton::geschwister() const
{
    QList<TzubButton*> liste;
    if (!parentWidget())
        return liste;
    // Only direct children of the same parent count, so group numbers can be reused in another
    // panel without the buttons affecting each other.
    const QList<TzubButton*> alle = parentWidget()->findChildren<TzubButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (TzubButton* b : alle)
        if (b != this)
            liste.append(b);
    return liste;
}

// Copies look, behaviour and event handlers. The geometry, image list, picture, popup menu and
// action link of this button are not touched.
void TzubButton::Assign(const TzubButton& q)
{
    if (&q == this)
        return;
    setCaption(q.m_caption);
    // Asks for the source's own state, so a source that is disabled only through its parent does
    // not yield a disabled copy.
    setEnabled(!q.testAttribute(Qt::WA_ForceDisabled));
    setHot(q.m_hot);
    setImageIndex(q.m_imageIndex);
    setImagePos(q.m_imagePos);
    setImageBorder(q.m_imageBorder);
    setImageSpace(q.m_imageSpace);
    setFocusPolicy(q.focusPolicy());
    setBorderStyle(q.m_borderStyle);
    setRoundValue(q.m_roundValue);
    setAlign(q.m_align);
    if (parentWidget() || q.isHidden())
        setVisible(!q.isHidden());
    ModalResult = q.ModalResult;
    setSpacing(q.m_spacing);
    m_colorButton = q.m_colorButton;
    m_colorBorder = q.m_colorBorder;
    m_colorHotButton = q.m_colorHotButton;
    m_colorHotBorder = q.m_colorHotBorder;
    ColorOverButton = q.ColorOverButton;
    ColorOverBorder = q.ColorOverBorder;
    ColorDownButton = q.ColorDownButton;
    ColorDownBorder = q.ColorDownBorder;
    m_colorDisableButton = q.m_colorDisableButton;
    m_colorDisableBorder = q.m_colorDisableBorder;
    m_colorFocusedBorder = q.m_colorFocusedBorder;
    ButtonGroup = q.ButtonGroup;
    RadioGroup = q.RadioGroup;
    HotClick = q.HotClick;
    OnClick = q.OnClick;
    OnDropDown = q.OnDropDown;
    OnEnter = q.OnEnter;
    OnExit = q.OnExit;
    OnKeyDown = q.OnKeyDown;
    OnKeyPress = q.OnKeyPress;
    OnKeyUp = q.OnKeyUp;
    setFont(q.font());
    update();
}

void TzubButton::SetBounds(int left, int top, int width, int height)
{
    // The old geometry has to be read before setGeometry(), since the group follows by the
    // difference.
    const QRect alt = geometry();
    const QRect neu(left, top, width, height);
    if (neu == alt)
        return;
    setGeometry(neu);
    if (ButtonGroup == 0)
        return;
    const int dx = neu.x() - alt.x();
    const int dy = neu.y() - alt.y();
    const int dw = neu.width() - alt.width();
    const int dh = neu.height() - alt.height();
    // The siblings are changed with setGeometry(); SetBounds() would make each of them shift the
    // group again. Moving from x 10 to 20 and widening from 100 to 110 gives dx = 10 and dw = 10,
    // so a sibling at x 120 with width 80 ends at 130 with width 90.
    for (TzubButton* b : geschwister()) {
        if (b->ButtonGroup == ButtonGroup) {
            const QRect g = b->geometry();
            b->setGeometry(g.x() + dx, g.y() + dy, g.width() + dw, g.height() + dh);
        }
    }
}

// --- painting -----------------------------------------------------------------

void TzubButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    // The spacing stays unpainted on the side named by m_align: with alLeft and a spacing of 4,
    // painting starts at x = 4.
    switch (m_align) {
    case TAlign::alLeft: r.setLeft(r.left() + m_spacing); break;
    case TAlign::alRight: r.setRight(r.right() - m_spacing); break;
    case TAlign::alTop: r.setTop(r.top() + m_spacing); break;
    case TAlign::alBottom: r.setBottom(r.bottom() - m_spacing); break;
    default: break;
    }
    p.setFont(font());

    // The colours are settled in steps, and a later step overrides an earlier one: normal, then
    // disabled or hot, then pressed or hovered, and last the border rules.
    TColor fuellung = m_colorButton;
    TColor rand = m_colorBorder;
    if (!isEnabled()) {
        fuellung = m_colorDisableButton;
        rand = m_colorDisableBorder;
    } else if (m_hot) {
        fuellung = m_colorHotButton;
        rand = m_colorHotBorder;
    }
    if (m_gedrueckt) {
        fuellung = ColorDownButton;
        rand = ColorDownBorder;
    } else if (m_ueber) {
        fuellung = ColorOverButton;
        rand = ColorOverBorder;
    }
    if (m_borderStyle == TBorderStyle::bsNone)
        rand = fuellung;
    // Comes after the bsNone rule, so the focus stays visible on a button without a border.
    if (hasFocus())
        rand = m_colorFocusedBorder;
    const QColor fuellFarbe = zuQColor(fuellung);
    const QColor randFarbe = zuQColor(rand);

    if (m_roundValue > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(randFarbe.isValid() ? QPen(randFarbe) : QPen(Qt::NoPen));
        p.setBrush(fuellFarbe.isValid() ? QBrush(fuellFarbe) : QBrush(Qt::NoBrush));
        // The inset of half a pixel puts the one pixel wide pen on pixel centres, which keeps the
        // smoothed straight edges sharp. m_roundValue is a diameter: 8 gives a radius of 4.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), m_roundValue / 2.0, m_roundValue / 2.0);
        p.setRenderHint(QPainter::Antialiasing, false);
    } else {
        // An invalid colour means that the part is not painted, here as in the rounded case.
        if (fuellFarbe.isValid())
            p.fillRect(r, fuellFarbe);
        if (randFarbe.isValid()) {
            p.setPen(randFarbe);
            if (m_lines[0])
                p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            if (m_lines[1])
                p.drawLine(r.left(), r.top(), r.right(), r.top());
            if (m_lines[2])
                p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            if (m_lines[3])
                p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
    }

    // The colour of the active group is used in every state, so the caption is not greyed by the
    // palette when the button is disabled.
    const QColor schrift = palette().color(QPalette::Active, QPalette::WindowText);
    QRect inhalt = r;
    if (m_popupMenu) {
        const int rechts = m_align == TAlign::alLeft ? width() - m_spacing : width();
        if (randFarbe.isValid()) {
            p.setPen(randFarbe);
            p.drawLine(rechts - kDropDownBreite, r.top(), rechts - kDropDownBreite, r.bottom());
        }
        // The arrow points down around cx. At a width of 100 without left alignment the strip
        // starts at 80 and cx is 89.
        const int cx = rechts - 11;
        const int mitte = height() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(schrift);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPolygon(QPolygon({QPoint(cx - 3, mitte - 3), QPoint(cx + 4, mitte - 3), QPoint(cx, mitte + 3)}));
        p.setRenderHint(QPainter::Antialiasing, false);
        // Keeps image and caption out of the arrow strip.
        inhalt.setRight(inhalt.right() - kDropDownBreite);
    }

    // Content: the image and the caption.
    const bool ausListe = m_imageList && m_imageIndex != -1;
    // The image comes from the first source that has one: the image list, then the picture, then
    // the icon of the action. Index -1 takes the list out of the choice.
    const bool bild = ausListe || !m_picture.isNull() || !m_aktionsBild.isNull();
    auto bildZeichnen = [&](int x, int y) {
        if (ausListe)
            m_imageList->draw(p, x, y, m_imageIndex, true);
        else if (!m_picture.isNull())
            p.drawPixmap(x, y, m_picture);
        else
            p.drawPixmap(x, y, m_aktionsBild.pixmap(kBildMass, kBildMass));
    };
    const int l = inhalt.left();
    const int t = inhalt.top();
    // rr and b lie one past the last pixel, unlike QRect::right() and bottom(). The rectangles
    // below are built from inclusive corners and therefore subtract 1.
    const int rr = inhalt.left() + inhalt.width();
    const int b = inhalt.top() + inhalt.height();
    const int mitteY = t + (inhalt.height() - kBildMass) / 2;
    const int mitteX = l + (inhalt.width() - kBildMass) / 2;

    p.setPen(schrift);
    p.setBrush(Qt::NoBrush);
    // An image without a caption is centred; its position, border and space do not apply.
    if (m_caption.isEmpty()) {
        if (bild)
            bildZeichnen(mitteX, mitteY);
        return;
    }
    if (!bild) {
        textZeichnen(p, inhalt, m_caption, Qt::AlignHCenter, true);
        return;
    }
    // Distance from the content edge to the text: with a border of 4 and a space of 4 it is 4 + 4
    // + 16 = 24.
    const int abstand = m_imageBorder + m_imageSpace + kBildMass;
    switch (m_imagePos) {
    case TImagePos::ipLeft:
        bildZeichnen(l + m_imageBorder, mitteY);
        textZeichnen(p, QRect(QPoint(l + abstand, t), QPoint(rr - 1, b - 1)), m_caption, Qt::AlignLeft, true);
        break;
    case TImagePos::ipRight:
        bildZeichnen(rr - m_imageBorder - kBildMass, mitteY);
        textZeichnen(p, QRect(QPoint(l, t), QPoint(rr - abstand - 1, b - 1)), m_caption, Qt::AlignRight, true);
        break;
    // Above or below an image the text is not centred vertically: it starts right under the image
    // here, and at the top edge for ipBottom.
    case TImagePos::ipTop:
        bildZeichnen(mitteX, t + m_imageBorder);
        textZeichnen(p, QRect(QPoint(l, t + abstand), QPoint(rr - 1, b - 1)), m_caption, Qt::AlignHCenter, false);
        break;
    case TImagePos::ipBottom:
        bildZeichnen(mitteX, t + inhalt.height() - m_imageBorder - kBildMass);
        textZeichnen(p, QRect(QPoint(l, t), QPoint(rr - 1, b - abstand - 1)), m_caption, Qt::AlignHCenter, false);
        break;
    }
}

// --- mouse, keyboard, focus -------------------------------------------------------

bool TzubButton::imDropDownTeil(int x) const
{
    // At a width of 100 the strip begins at x = 80. Click() passes -1, which lies outside the
    // strip as long as the button is at least as wide as the strip.
    return m_popupMenu && x >= width() - kDropDownBreite;
}

void TzubButton::enterEvent(QEnterEvent* event)
{
    m_ueber = true;
    repaint();
    QWidget::enterEvent(event);
}

void TzubButton::leaveEvent(QEvent* event)
{
    m_ueber = false;
    repaint();
    QWidget::leaveEvent(event);
}

void TzubButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // setTabStop() permits focus by the Tab key only, which Qt does not extend to clicks, so the
    // focus is set by hand.
    if (TabStop())
        setFocus(Qt::MouseFocusReason);
    m_gedrueckt = true;
    repaint();
}

void TzubButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a press that began on this button.
    if (event->button() != Qt::LeftButton || !m_gedrueckt) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int x = event->position().toPoint().x();
    // Becomes null when the button is deleted; after that no member may be touched.
    QPointer<TzubButton> selbst(this);
    // Releasing outside the button calls the click off.
    if (rect().contains(event->position().toPoint()))
        klick(x); // the handler may close the window and delete the button
    if (!selbst)
        return;
    m_gedrueckt = false;
    // On the arrow strip klick() has left out OnClick, and the menu opens instead.
    if (imDropDownTeil(x) && rect().contains(event->position().toPoint()))
        DropDown();
    else
        repaint();
}

void TzubButton::Click()
{
    klick(-1);
}

void TzubButton::klick(int x)
{
    // Painted at once, so the button no longer looks pressed while a handler runs, even one that
    // opens a modal dialog.
    m_gedrueckt = false;
    repaint();
    // The dialog takes the result now and closes after the click handler,
    // which may still clear the result to keep it open.
    QPointer<QDialog> dialog = ModalResult != 0 ? qobject_cast<QDialog*>(window()) : nullptr;
    // A copy, because the handler may change ModalResult or delete the button before the
    // comparison at the end.
    const int ergebnis = ModalResult;
    if (dialog)
        dialog->setResult(ergebnis);
    if (!imDropDownTeil(x)) {
        // In a radio group a click can only switch on; outside one it toggles. This precedes
        // OnClick, so the handler already sees the new state.
        if (HotClick)
            setHot(RadioGroup != 0 ? true : !m_hot);
        if (OnClick)
            OnClick(this);
    }
    // Uses local variables only, since OnClick may have deleted the button. The guarded pointer is
    // null if the dialog went with it. With a ModalResult of 1, a handler that sets the result to
    // 0 makes the comparison fail, and the dialog stays open.
    if (dialog && dialog->result() == ergebnis)
        dialog->done(ergebnis);
}

void TzubButton::DropDown()
{
    if (!m_popupMenu)
        return;
    const int links = m_align == TAlign::alLeft ? m_spacing : 0;
    const QPoint punkt = mapToGlobal(QPoint(links, height()));
    m_ueber = false;
    repaint();
    if (OnDropDown)
        OnDropDown(this);
    // OnDropDown may fill, replace or remove the menu, so it is tested again; a menu without
    // entries is not opened.
    if (!m_popupMenu || m_popupMenu->actions().isEmpty())
        return;
    // The menu is at least as wide as the button without its arrow strip: 80 for a width of 100
    // and no spacing. A wider menu keeps its width.
    m_popupMenu->setMinimumWidth(width() - kDropDownBreite - links);
    m_popupMenu->popup(punkt);
}

void TzubButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    if (OnEnter)
        OnEnter(this);
}

void TzubButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
    if (OnExit)
        OnExit(this);
}

void TzubButton::keyPressEvent(QKeyEvent* event)
{
    int taste = event->key();
    if (OnKeyDown)
        OnKeyDown(this, taste, event->modifiers());
    QString text = event->text();
    // Keys that produce no text, such as the cursor keys, reach OnKeyDown but not OnKeyPress.
    if (taste != 0 && !text.isEmpty() && OnKeyPress)
        OnKeyPress(this, text);
    // The click follows on release. QWidget would ignore the key and let it travel on to the
    // parent.
    if (taste == Qt::Key_Space)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TzubButton::keyReleaseEvent(QKeyEvent* event)
{
    int taste = event->key();
    if (OnKeyUp)
        OnKeyUp(this, taste, event->modifiers());
    // Space on the focused button clicks it, as on any button.
    if (taste == Qt::Key_Space && !event->isAutoRepeat()) {
        // Holding the key down sends repeated releases, which the test above keeps from clicking
        // again and again. The event is accepted first, and nothing of the button is used after
        // Click(), whose handler may delete it.
        event->accept();
        Click();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TzubButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace zv
