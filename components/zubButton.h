#pragma once

#include "components/Plattformfarbe.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;


namespace zv {

enum class TImagePos { ipLeft, ipTop, ipRight, ipBottom };
enum class TBorderStyle { bsNone, bsSingle };
// The side the button is docked to; Qt layouts place the button, so here it
// only says on which side Spacing leaves its margin.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TzubButton;

// Link between a button and a QAction: the button takes the action's text,
// enabled state, visibility, checked state (as Hot) and icon, and a click
// triggers the action. A value changed on the button itself is no longer
// followed (it is linked only while it still equals the action's).
class TzubButtonAction : public QObject
{
    Q_OBJECT

public:
    explicit TzubButtonAction(TzubButton* client);

    QAction* action() const { return m_action; }
    void setAction(QAction* action);

private:
    void aktionGeaendert();

    TzubButton* m_client;
    QPointer<QAction> m_action;
    // The action's values as last taken over.
    QString m_caption;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    qint64 m_bild = 0;
};

// The flat owner-drawn button: a rounded or lined box in the colours of its
// state (normal, latched "hot", mouse over, pressed, disabled, focused), an
// optional image beside a wrapping caption, an optional drop-down part that
// opens a menu, buttons that move together (ButtonGroup), latched buttons
// that exclude each other (RadioGroup), and a link to a QAction.
class TzubButton : public QWidget
{
    Q_OBJECT

public:
    explicit TzubButton(QWidget* parent = nullptr);
    ~TzubButton() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool Hot() const { return m_hot; }
    void setHot(bool hot);
    Bildliste* ImageList() const { return m_imageList; }
    void setImageList(Bildliste* liste);
    int ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    TImagePos ImagePos() const { return m_imagePos; }
    void setImagePos(TImagePos pos);
    int ImageBorder() const { return m_imageBorder; }
    void setImageBorder(int wert);
    int ImageSpace() const { return m_imageSpace; }
    void setImageSpace(int wert);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle stil);
    int RoundValue() const { return m_roundValue; }
    void setRoundValue(int wert);
    QMenu* PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu* menue);
    int Spacing() const { return m_spacing; }
    void setSpacing(int wert);
    TAlign Align() const { return m_align; }
    void setAlign(TAlign align);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void setTabStop(bool tabStop);
    QPixmap Picture() const { return m_picture; }
    // Copied; the colour of its top-left pixel becomes transparent.
    void setPicture(const QPixmap& bild);
    QAction* Action() const;
    void setAction(QAction* action);

    // Colours (0x00BBGGRR); the over and down colours are written without
    // repainting, as they only show while the mouse is on the button.
    TColor ColorButton() const { return m_colorButton; }
    void setColorButton(TColor f) { farbeSetzen(m_colorButton, f); }
    TColor ColorBorder() const { return m_colorBorder; }
    void setColorBorder(TColor f) { farbeSetzen(m_colorBorder, f); }
    TColor ColorHotButton() const { return m_colorHotButton; }
    void setColorHotButton(TColor f) { farbeSetzen(m_colorHotButton, f); }
    TColor ColorHotBorder() const { return m_colorHotBorder; }
    void setColorHotBorder(TColor f) { farbeSetzen(m_colorHotBorder, f); }
    TColor ColorDisableButton() const { return m_colorDisableButton; }
    void setColorDisableButton(TColor f) { farbeSetzen(m_colorDisableButton, f); }
    TColor ColorDisableBorder() const { return m_colorDisableBorder; }
    void setColorDisableBorder(TColor f) { farbeSetzen(m_colorDisableBorder, f); }
    TColor ColorFocusedBorder() const { return m_colorFocusedBorder; }
    void setColorFocusedBorder(TColor f) { farbeSetzen(m_colorFocusedBorder, f); }
    TColor ColorOverButton = 0xACECFF;
    TColor ColorOverBorder = 0;
    TColor ColorDownButton = 0x76AFF1;
    TColor ColorDownBorder = 0x4190F3;

    // Border sides drawn when RoundValue is 0.
    bool LineLeft() const { return m_lines[0]; }
    void setLineLeft(bool an) { linieSetzen(0, an); }
    bool LineTop() const { return m_lines[1]; }
    void setLineTop(bool an) { linieSetzen(1, an); }
    bool LineRight() const { return m_lines[2]; }
    void setLineRight(bool an) { linieSetzen(2, an); }
    bool LineBottom() const { return m_lines[3]; }
    void setLineBottom(bool an) { linieSetzen(3, an); }

    int ModalResult = 0;    // the dialog's result on a click, 0 for none
    int ButtonGroup = 0;    // same non-zero value: moved and resized together
    int RadioGroup = 0;     // same non-zero value: latched buttons exclude each other
    bool HotClick = false;  // a click latches (radio) or toggles Hot
    QObject* TagObject = nullptr; // free use by the owner

    std::function<void(TzubButton*)> OnClick;
    std::function<void(TzubButton*)> OnDropDown;
    std::function<void(TzubButton*)> OnEnter;
    std::function<void(TzubButton*)> OnExit;
    std::function<void(TzubButton*, int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    std::function<void(TzubButton*, QString& text)> OnKeyPress;
    std::function<void(TzubButton*, int& key, Qt::KeyboardModifiers modifiers)> OnKeyUp;

    // Takes over the settings and handlers of another button.
    void Assign(const TzubButton& quelle);
    // Moves the button; the other buttons of its ButtonGroup on the same
    // parent move and resize by the same differences.
    void SetBounds(int left, int top, int width, int height);
    // A click outside the drop-down part, as from the keyboard.
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TzubButtonAction;

    void klick(int x);
    void DropDown();
    bool imDropDownTeil(int x) const;
    QList<TzubButton*> geschwister() const;
    // Sets a painted property and repaints when it changed.
    template <typename T>
    void neuZeichnenMit(T& ziel, const T& wert)
    {
        if (ziel == wert)
            return;
        ziel = wert;
        update();
    }
    void farbeSetzen(TColor& ziel, TColor wert);
    void linieSetzen(int seite, bool an);
    void setAktionsBild(const QIcon& bild);

    QString m_caption;
    bool m_hot = false;
    QPointer<Bildliste> m_imageList;
    int m_imageIndex = -1;
    TImagePos m_imagePos = TImagePos::ipLeft;
    int m_imageBorder = 10;
    int m_imageSpace = 5;
    TBorderStyle m_borderStyle = TBorderStyle::bsSingle;
    int m_roundValue = 5;
    QPointer<QMenu> m_popupMenu;
    int m_spacing = 0;
    TAlign m_align = TAlign::alNone;
    QPixmap m_picture;
    QIcon m_aktionsBild;
    TColor m_colorButton = 0xF6DDC9;
    TColor m_colorBorder = 0xE0B99B;
    TColor m_colorHotButton = 0x76AFF1;
    TColor m_colorHotBorder = 0x4190F3;
    TColor m_colorDisableButton = 0xB6B6B6;
    TColor m_colorDisableBorder = 0x808080;
    TColor m_colorFocusedBorder = 0;
    bool m_lines[4] = {true, true, true, true};

    bool m_ueber = false;     // mouse over
    bool m_gedrueckt = false; // mouse button held
    std::unique_ptr<TzubButtonAction> m_actionLink;
};

} // namespace zv
