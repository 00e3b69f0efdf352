/*
 * Declares one configurable, self-painting Qt panel together with the enums, font record and
 * shared images it works with. Most inline setters take the same path: they store the value
 * through a small private helper that calls update(), and the new look appears at the next paint
 * event. Others only record a value for later use, and those with more to do are defined out of
 * line. The fold methods meet in setPanelStatus(). A panel starts in a building state that
 * Loaded() brings to an end, so properties are set first and Loaded() follows.
 */
#pragma once

#include "components/Plattformfarbe.h"
#include "components/zubButton.h"

#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// Both classes appear below only as references in parameter lists, so declarations are enough
// here; the source that calls into them needs the full Qt headers.
class QFontMetrics;
class QPainter;

namespace zv {

// Stored values are the member positions.
enum TPanelTyp {
    // The positions run from ptUnKnown = 0 to ptButtonPanel = 14. A new type therefore goes at the
    // end: inserted before ptTitlePanel, it would take over the stored value 9 and shift every
    // later type by one.
    ptUnKnown, ptStaticPanel, ptDynamicPanel, ptHeadLinePanel, ptBorderPanel, ptSubPanel,
    ptWindowFooterPanel, ptSplitterPanel, ptFramePanel, ptTitlePanel, ptContainerBoxPanel,
    ptSectionBoxPanel, ptTextBoxPanel, ptContextHelpPanel, ptButtonPanel
};
// These enums are unscoped, so their members lie directly in namespace zv and convert to int
// without a cast. The prefixes keep names from colliding, and a new member needs one too.
enum TPanelStatus { psExpanded, psCollapsed };
enum TSideTitleTexte {
    sttNone, sttInfo, sttOptionen, sttWeitereInfo, sttWeitereOptionen, sttFilter,
    sttFiltereinstellungen, sttWeitereFiltereinstellungen, sttMenue
};
enum TBorderLineSide { bls_Outer, bls_Inner, bls_Middle };
enum TInplaceBarOrientation { ibo_None, ibo_Left, ibo_Right, ibo_Top, ibo_Bottom };
enum TGradientOrientation { goVertical, goHorizontal };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// A font with its colour, as the panel's fonts are set.
struct TPanelFont
{
    // QFont has no colour, so this record carries it as an extra field.
    QString name;
    int size = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    TColor color = 0;

    // The result cannot include color, because QFont has no place for it. Code that draws text has
    // to set the painter's pen from color as well as its font from here.
    QFont qfont() const;
    // Compares member by member, color included, so two fonts that differ in colour alone count as
    // different. A field added later joins the comparison by itself.
    bool operator==(const TPanelFont&) const = default;
};

// The four images all panels share, from the library's resources; pure
// green (0x00FF00) is transparent.
class TInfoPanelRes
{
public:
    // QPixmap needs a living QGuiApplication, so no object of this class may be built before the
    // application object exists, for example as a global.
    TInfoPanelRes();
    QPixmap HelpLarge;      // 32 x 32
    QPixmap HelpSmall;      // 22 x 20
    QPixmap ContainerOpen;  // 16 x 15
    QPixmap ContainerClose; // 16 x 15
};
// The one instance, made at its first use.
TInfoPanelRes& InfoPanelResInstance();

// The information panel: text blocks with a help icon (folding to one line as
// a dynamic panel), title bands, footers, frames, splitter panes that keep
// their size, and a foldable container with section boxes. PanelTyp decides
// how it paints, lays out its children and answers the mouse.
//
// A window builds a panel, sets its properties (ApplyPanelTypPreset first when
// it wants a type's look) and calls Loaded(); a panel shown before that runs
// Loaded() itself. Children placed with Align are laid out by the panel; a
// layout set on the panel works inside the client area (contents margins).
class TInfoPanel : public QWidget
{
    Q_OBJECT

public:
    // With a parent given, Qt's ownership applies: the parent deletes the panel, and the caller
    // must not delete it a second time afterwards.
    explicit TInfoPanel(QWidget* parent = nullptr);
    ~TInfoPanel() override;

    // The end of building: the stored state, the start fold of a dynamic panel.
    void Loaded();
    // m_creating starts true, so this answers false from construction until the building phase is
    // over.
    bool IsLoaded() const { return !m_creating; }

    // May be null, both before a list is set and after the list has been destroyed elsewhere,
    // because the field is a QPointer. Test the result before using it.
    Bildliste* ImageList() const { return m_imageList; }
    void setImageList(Bildliste* liste);
    int ImageListIndex() const { return m_imageListIndex; }
    // The index is stored without a check against the list, so it can be set before the list is
    // there. Its start value is -1.
    void setImageListIndex(int index) { setzen(m_imageListIndex, index); }
    QString Title() const { return m_title; }
    void setTitle(const QString& t) { setzen(m_title, t); }
    TPanelFont TitleFont() const { return m_titleFont; }
    void setTitleFont(const TPanelFont& f) { schriftSetzen(m_titleFont, f); }
    QString SideTitle() const { return m_sideTitle; }
    void setSideTitle(const QString& t) { setzen(m_sideTitle, t); }
    TPanelFont SideTitleFont() const { return m_sideTitleFont; }
    void setSideTitleFont(const TPanelFont& f) { schriftSetzen(m_sideTitleFont, f); }
    TColor SideTitleColor() const { return m_sideTitleColor; }
    void setSideTitleColor(TColor c) { setzen(m_sideTitleColor, c); }
    int SideTitleOffsetLeft() const { return m_sideTitleOffsetLeft; }
    void setSideTitleOffsetLeft(int v) { setzen(m_sideTitleOffsetLeft, v); }
    TSideTitleTexte SideTitleTexte() const { return m_sideTitleTexte; }
    void setSideTitleTexte(TSideTitleTexte t);
    bool Gradient() const { return m_gradient; }
    void setGradient(bool v) { setzen(m_gradient, v); }
    bool GradientMirrow() const { return m_gradientMirrow; }
    void setGradientMirrow(bool v) { setzen(m_gradientMirrow, v); }
    bool GradientInvert() const { return m_gradientInvert; }
    void setGradientInvert(bool v);
    int GradientWidth() const { return m_gradientWidth; }
    void setGradientWidth(int v) { setzen(m_gradientWidth, v); }
    TGradientOrientation GradientOrientation() const { return m_gradientOrientation; }
    void setGradientOrientation(TGradientOrientation o) { setzen(m_gradientOrientation, o); }
    TColor LineColor() const { return m_lineColor; }
    void setLineColor(TColor c) { setzen(m_lineColor, c); }
    // The property names count from 1 and the array from 0: SectionBoxColor1 is
    // m_sectionBoxColor[0] and SectionBoxColor3 is m_sectionBoxColor[2].
    TColor SectionBoxColor1() const { return m_sectionBoxColor[0]; }
    void setSectionBoxColor1(TColor c) { setzen(m_sectionBoxColor[0], c); }
    TColor SectionBoxColor2() const { return m_sectionBoxColor[1]; }
    void setSectionBoxColor2(TColor c) { setzen(m_sectionBoxColor[1], c); }
    TColor SectionBoxColor3() const { return m_sectionBoxColor[2]; }
    void setSectionBoxColor3(TColor c) { setzen(m_sectionBoxColor[2], c); }
    bool LineTop() const { return m_lineTop; }
    // The four edge lines share linieSetzen() instead of the plain setzen(), so a change to how an
    // edge is switched belongs in that one helper.
    void setLineTop(bool v) { linieSetzen(m_lineTop, v); }
    bool LineBottom() const { return m_lineBottom; }
    void setLineBottom(bool v) { linieSetzen(m_lineBottom, v); }
    bool LineLeft() const { return m_lineLeft; }
    void setLineLeft(bool v) { linieSetzen(m_lineLeft, v); }
    bool LineRight() const { return m_lineRight; }
    void setLineRight(bool v) { linieSetzen(m_lineRight, v); }
    QString HelpLink() const { return m_helpLink; }
    // The inline help link setters from here to setIsHelpLink() only store their value and request
    // no repaint.
    void setHelpLink(const QString& v) { m_helpLink = v; }
    QString HelpLinkHint() const { return m_helpLinkHint; }
    void setHelpLinkHint(const QString& v) { m_helpLinkHint = v; }
    Qt::CursorShape HelpLinkCursor() const { return m_helpLinkCursor; }
    void setHelpLinkCursor(Qt::CursorShape c) { m_helpLinkCursor = c; }
    bool ShowHelpLinkHint() const { return m_showHelpLinkHint; }
    void setShowHelpLinkHint(bool v) { m_showHelpLinkHint = v; }
    QString IniFileName() const { return m_iniFileName; }
    void setIniFileName(const QString& v) { m_iniFileName = v; }
    bool IsHelpLink() const { return m_isHelpLink; }
    void setIsHelpLink(bool v) { m_isHelpLink = v; }
    // Returns a copy, which is cheap because QPixmap shares its data until one side is modified.
    // Drawing on the result leaves the panel's own image as it was; use the setter to change it.
    QPixmap StandardImage() const { return m_standardImage; }
    void setStandardImage(const QPixmap& b);
    QPixmap StandardImageSmall() const { return m_standardImageSmall; }
    void setStandardImageSmall(const QPixmap& b);
    bool ShowStandardImage() const { return m_showStandardImage; }
    void setShowStandardImage(bool v);
    TPanelTyp PanelTyp() const { return m_panelTyp; }
    // Requests no repaint and no new layout. On a visible panel the new type shows only once
    // something else triggers a paint, such as one of the setters that go through setzen().
    void setPanelTyp(TPanelTyp t) { m_panelTyp = t; } // the look comes from the other properties
    TPanelStatus PanelStatus() const { return m_panelStatus; }
    // Collapse() and Expand() both end here, so behaviour tied to folding has one place to live,
    // whichever of the three a caller uses.
    void setPanelStatus(TPanelStatus s);
    int HeightCollapsed() const { return m_heightCollapsed; }
    // Records the height and leaves the panel's present size alone, even when the panel is
    // collapsed at that moment. The same holds for setHeightExpanded().
    void setHeightCollapsed(int v) { m_heightCollapsed = v; }
    int HeightExpanded() const { return m_heightExpanded; }
    void setHeightExpanded(int v) { m_heightExpanded = v; }
    QString RegistryPath() const { return m_registryPath; }
    // This setter and the two save flags below only record the choice; setting them neither reads
    // nor writes any stored state.
    void setRegistryPath(const QString& v) { m_registryPath = v; }
    bool SaveInRegistry() const { return m_saveInRegistry; }
    void setSaveInRegistry(bool v) { m_saveInRegistry = v; }
    bool SaveInIni() const { return m_saveInIni; }
    void setSaveInIni(bool v) { m_saveInIni = v; }
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool v) { setzen(m_wordWrap, v); }
    int OffsetBitmapTop() const { return m_offsetBitmapTop; }
    // The seven offset setters from here to setOffsetTitleBottom() go through abstandSetzen(), so
    // the fields cannot become negative by this route.
    void setOffsetBitmapTop(int v) { abstandSetzen(m_offsetBitmapTop, v); }
    int OffsetTextTop() const { return m_offsetTextTop; }
    void setOffsetTextTop(int v) { abstandSetzen(m_offsetTextTop, v); }
    int OffsetTextBottom() const { return m_offsetTextBottom; }
    void setOffsetTextBottom(int v) { abstandSetzen(m_offsetTextBottom, v); }
    int OffsetTextLeft() const { return m_offsetTextLeft; }
    void setOffsetTextLeft(int v) { abstandSetzen(m_offsetTextLeft, v); }
    int OffsetTextRight() const { return m_offsetTextRight; }
    void setOffsetTextRight(int v) { abstandSetzen(m_offsetTextRight, v); }
    int OffsetTitleTop() const { return m_offsetTitleTop; }
    void setOffsetTitleTop(int v) { abstandSetzen(m_offsetTitleTop, v); }
    int OffsetTitleBottom() const { return m_offsetTitleBottom; }
    void setOffsetTitleBottom(int v) { abstandSetzen(m_offsetTitleBottom, v); }
    QPixmap LeftBitmap() const { return m_leftBitmap; }
    void setLeftBitmap(const QPixmap& b);
    QPixmap LeftBitmapCollaped() const { return m_leftBitmapCollapsed; }
    void setLeftBitmapCollaped(const QPixmap& b);
    int LeftBitmapTop() const { return m_leftBitmapTop; }
    // The four image positions use setzen() and not the clamping helper of the offsets, so a
    // negative value is kept as given: -4 stays -4 here, while setOffsetTextTop(-4) would store 0.
    void setLeftBitmapTop(int v) { setzen(m_leftBitmapTop, v); }
    int LeftBitmapLeft() const { return m_leftBitmapLeft; }
    void setLeftBitmapLeft(int v) { setzen(m_leftBitmapLeft, v); }
    int LeftBitmapCollapsedTop() const { return m_leftBitmapCollapsedTop; }
    void setLeftBitmapCollapsedTop(int v) { setzen(m_leftBitmapCollapsedTop, v); }
    int LeftBitmapCollapsedLeft() const { return m_leftBitmapCollapsedLeft; }
    void setLeftBitmapCollapsedLeft(int v) { setzen(m_leftBitmapCollapsedLeft, v); }
    bool LeftBitmapVisible() const { return m_leftBitmapVisible; }
    void setLeftBitmapVisible(bool v) { setzen(m_leftBitmapVisible, v); }
    bool MoveBox() const { return m_moveBox; }
    void setMoveBox(bool v);
    int HeightTitlePanel() const { return m_heightTitlePanel; }
    void setHeightTitlePanel(int v);
    TTextLayout Layout() const { return m_layout; }
    // This overload hides QWidget::setLayout(QLayout*), because a name declared in a derived class
    // hides the base class's functions of that name. To install a Qt layout, pass the panel to the
    // layout's constructor or call QWidget::setLayout() with its qualified name. Layout() differs
    // from QWidget::layout() only by its capital letter.
    void setLayout(TTextLayout l) { setzen(m_layout, l); }
    int ContainerBorder() const { return m_containerBorder; }
    void setContainerBorder(int v);
    // A stored 0 means that no version was set and reads as 6, so a new panel answers 6, while a
    // field holding 5 answers 5. Callers cannot tell an unset version from a real 6.
    int xVersion() const { return m_streamVersion == 0 ? 6 : m_streamVersion; }
    void setxVersion(int v);
    QString About() const { return QStringLiteral("Version 6.3"); }
    // Discards its argument, so the property can be assigned like the others while About() keeps
    // returning its fixed text.
    void setAbout(const QString&) {}
    bool Buffered() const { return m_buffered; }
    void setBuffered(bool v) { m_buffered = v; }
    bool UseTranslater() const { return false; }
    // The argument is ignored: true and false both run TranslatePopupMenu(), and UseTranslater()
    // still answers false afterwards. The call matters for that side effect alone.
    void setUseTranslater(bool) { TranslatePopupMenu(); }
    TBorderLineSide BorderLineSide() const { return m_borderLineSide; }
    void setBorderLineSide(TBorderLineSide s) { setzen(m_borderLineSide, s); }
    TInplaceBarOrientation InplaceBarOrientation() const { return m_inplaceBarOrientation; }
    void setInplaceBarOrientation(TInplaceBarOrientation o);
    int InplaceBarSize() const { return m_inplaceBarSize; }
    void setInplaceBarSize(int v);
    TColor InplaceBarColor() const { return m_inplaceBarColor; }
    void setInplaceBarColor(TColor c) { setzen(m_inplaceBarColor, c); }
    bool InplaceBarShowLine() const { return m_inplaceBarShowLine; }
    void setInplaceBarShowLine(bool v);

    // Properties of the platform panel.
    TAlign Align() const { return m_align; }
    void setAlign(TAlign a);
    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment a) { setzen(m_alignment, a); }
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int v);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& t) { setzen(m_caption, t); }
    TColor Color() const { return m_color; }
    void setColor(TColor c);
    bool ParentColor() const { return m_parentColor; }
    void setParentColor(bool v);
    // The colour of Font (the caption's font is the widget's font).
    TColor FontColor() const { return m_fontColor; }
    void setFontColor(TColor c) { setzen(m_fontColor, c); }
    // Can be null: no menu is set at the start, and the QPointer behind it clears itself when the
    // menu is deleted. The panel takes no ownership through setPopupMenu().
    QMenu* PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu* menue) { m_popupMenu = menue; }

    // Events (none of the windows assigns one).
    std::function<void(TInfoPanel* sender, TPanelStatus status)> OnPanelStatusChanged;
    // The handler hands its answer back through pcNewText, which is passed by reference; the
    // return type is void. As with the other events, an unassigned std::function throws when
    // called, so test it first.
    std::function<void(QObject* sender, const QString& pcText, const QString& pcArgs, QString& pcNewText)>
        OnvqTranslateLanguage;
    // The sender argument lets one handler serve several panels without capturing each of them.
    // Whatever a handler does capture must outlive the panel or be cleared from it in time.
    std::function<void(TInfoPanel* sender)> OnClick;
    std::function<void(TInfoPanel* sender, Qt::KeyboardModifiers shift, int x, int y)> OnMouseMove;

    void ApplyPanelTypPreset(TPanelTyp typ);
    void Collapse() { setPanelStatus(psCollapsed); }
    void Expand() { setPanelStatus(psExpanded); }
    void ToggleContainerBox();
    QRect GetHelpIconRect() const;
    QString TruncateWithEllipsis(const QFontMetrics& fm, int width, const QString& text);
    void UpdateCloseIconFlag();
    bool IsInsideInfoPanelOfTyp(TPanelTyp typ) const;
    // The client area: children are aligned inside it.
    QRect ClientRect() const;

    QString TranslateText(const QString& text) const;
    void TranslatePopupMenu();
    void OpenHelpLink();
    void CopyTextToClipboard();
    void LoadStateFromRegistry();
    void SaveStateToRegistry();
    // The class name (or object name) of the nearest form or frame up the
    // parent chain; a form in an MDI subwindow is the subwindow's widget.
    static QString GetOwnerFormName(const QWidget* control, bool klasse);

    // The panel's click step (a left click released over the panel).
    void Click();

    // The bands of the 64-band gradient over rect (empty for an unknown
    // orientation), and the colour of band i.
    static QList<QRect> GradientBands(const QRect& rect, TGradientOrientation orientation);
    // Takes all its input from the arguments and reads no panel state. Mind the order: start comes
    // second and end comes last, and since both are TColor the compiler will not notice a swap.
    static void DrawGradient(QPainter& p, TColor start, TGradientOrientation orientation, const QRect& rect,
                             TColor end);

    // Internal state that the painters and clicks use, readable for checks.
    QRect ReadLinkRect() const { return m_readLinkRect; }
    bool TextTruncated() const { return m_textTruncated; }
    QRect OpenIconRect() const { return m_openIconRect; }
    QRect CloseIconRect() const { return m_closeIconRect; }
    bool ShowCloseIcon() const { return m_showCloseIcon; }
    int HoverZone() const { return m_hoverZone; }
    bool FirstPaintDone() const { return m_firstPaintDone; }
    QString OwnerFormClass() const { return m_ownerFormClass; }

    // A panel without a layout that wraps its caption asks for the height the
    // caption needs at a width; otherwise the layout's hint.
    bool hasHeightForWidth() const override;
    // Qt's layouts ask for this height only when hasHeightForWidth() answers true, so both must
    // rest on the same condition. Change one and the other has to follow.
    int heightForWidth(int breite) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Setting the panel's size from inside this handler leads to another resize event, so such
    // code needs a condition that ends the chain. While the widget is hidden, Qt holds the event
    // back until it is shown.
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Qt delivers moves without a pressed button only when mouse tracking is on for the widget;
    // otherwise they arrive just during a drag.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Qt sends this for the keyboard's menu key as well as for a right click, so a mouse press
    // need not have come before it.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Qt reports an added child while the child's base constructor is still running. At that point
    // it is not yet its final class, so a cast to that class fails and its properties are not set.
    void childEvent(QChildEvent* event) override;
    // Events pass through here before they reach the specific handlers above. Whatever is not
    // dealt with must go on to QWidget::event(), or painting, mouse and resize handling stop.
    bool event(QEvent* event) override;

private:
    // Stores and requests a repaint even if the value is unchanged. update() only schedules, so
    // several setters in a row normally lead to a single paint. T is deduced from both arguments,
    // so field and value must have the same type.
    template <typename T>
    void setzen(T& feld, const T& wert)
    {
        feld = wert;
        update();
    }
    // Only a change repaints and lays the children out again.
    template <typename T>
    void beiAenderungAusrichten(T& feld, const T& wert)
    {
        if (feld == wert)
            return;
        // The field is written before realign() runs, so that the layout is worked out with the
        // new value and not the old one.
        feld = wert;
        update();
        realign();
    }
    void schriftSetzen(TPanelFont& feld, const TPanelFont& wert);
    // Clamps at zero before storing: -3 becomes 0, while 0 and 12 pass unchanged. The repaint
    // request comes from setzen().
    void abstandSetzen(int& feld, int wert) { setzen(feld, wert < 0 ? 0 : wert); }
    void linieSetzen(bool& feld, bool wert);
    void realign();
    void setzeHoehe(int h);
    void setzeBreite(int w);
    void hilfeAn(bool an);
    void keineBilder();
    void texteLeeren();
    void FirstPaint();
    void CreateDynamicPopupMenu();
    void TranslateMenuItem(QAction* item);
    void hinweisZeigen(const QPoint& global);

    // Painting.
    void paintPanel(QPainter& p);
    // The painters work on the QPainter they are given, since Qt allows drawing on a widget only
    // during its paint event. Where the rectangle comes by value, a painter can shrink or move its
    // own copy without affecting the caller.
    void PaintStatic(QPainter& p, QRect r);
    void PaintDynamicFolded(QPainter& p, QRect r);
    void PaintHeadLine(QPainter& p);
    void PaintButton(QPainter& p);
    void PaintTitle(QPainter& p, const QRect& r);
    void PaintContainerBox(QPainter& p);
    void PaintSectionBox(QPainter& p, QRect r);
    void PaintTextBox(QPainter& p, QRect r);
    void PaintContextHelp(QPainter& p, const QRect& r);
    void drawFrameLines(QPainter& p);
    void drawContainerLines(QPainter& p);
    void DrawSideTitleGradient(QPainter& p);
    void DrawSideTitle(QPainter& p, bool mitStreifen);
    void DrawMirrorGradient(QPainter& p, TGradientOrientation o, int bottom);
    void DrawSectionBoxBackground(QPainter& p, TGradientOrientation o, int bottom);
    void DrawHelpImage(QPainter& p, int x, int y);
    void DrawHelpImageSmall(QPainter& p, int x, int y);
    void DrawTitleByLayout(QPainter& p, int bandHeight);
    void DrawCaptionBlock(QPainter& p, QRect r);
    void DrawTitleAt(QPainter& p, int x, int y);
    QRect GetBorderLineRect() const;
    bool sectionFarbe() const;
    int textFlags(bool einzeilig) const;

    QPointer<Bildliste> m_imageList;
    int m_imageListIndex = -1;
    QString m_title;
    TPanelFont m_titleFont;
    QString m_sideTitle;
    TPanelFont m_sideTitleFont;
    TColor m_sideTitleColor = 0xB89E7C;
    int m_sideTitleOffsetLeft = 5;
    TSideTitleTexte m_sideTitleTexte = sttNone;
    bool m_gradient = true;
    bool m_gradientMirrow = false;
    bool m_gradientInvert = false;
    int m_gradientWidth = 150;
    TGradientOrientation m_gradientOrientation = goHorizontal;
    TColor m_lineColor = 0x6B563A;
    TColor m_sectionBoxColor[3] = {0, 0, 0};
    bool m_lineTop = false;
    // The bottom line is the only one of the four that starts switched on.
    bool m_lineBottom = true;
    bool m_lineLeft = false;
    bool m_lineRight = false;
    QString m_helpLink;
    QString m_helpLinkHint;
    Qt::CursorShape m_helpLinkCursor = Qt::PointingHandCursor;
    bool m_showHelpLinkHint = true;
    QString m_iniFileName;
    bool m_isHelpLink = true;
    QPixmap m_standardImage;
    QPixmap m_standardImageSmall;
    bool m_showStandardImage = true;
    TPanelTyp m_panelTyp = ptUnKnown;
    TPanelStatus m_panelStatus = psExpanded;
    int m_heightCollapsed = 24;
    int m_heightExpanded = 80;
    QString m_registryPath;
    bool m_saveInRegistry = true;
    bool m_saveInIni = true;
    bool m_wordWrap = true;
    int m_offsetBitmapTop = 0;
    int m_offsetTextTop = 30;
    int m_offsetTextBottom = 10;
    int m_offsetTextLeft = 35;
    int m_offsetTextRight = 50;
    int m_offsetTitleTop = 10;
    int m_offsetTitleBottom = 10;
    QPixmap m_leftBitmap;
    QPixmap m_leftBitmapCollapsed;
    int m_leftBitmapTop = 30;
    int m_leftBitmapLeft = 5;
    int m_leftBitmapCollapsedTop = 5;
    int m_leftBitmapCollapsedLeft = 5;
    bool m_leftBitmapVisible = false;
    bool m_moveBox = false;
    int m_heightTitlePanel = 20;
    TTextLayout m_layout = tlTop;
    int m_containerBorder = 5;
    bool m_buffered = true;
    TBorderLineSide m_borderLineSide = bls_Outer;
    TInplaceBarOrientation m_inplaceBarOrientation = ibo_None;
    int m_inplaceBarSize = 30;
    TColor m_inplaceBarColor = 0xE3D9CC;
    bool m_inplaceBarShowLine = false;

    TAlign m_align = TAlign::alNone;
    TAlignment m_alignment = taLeftJustify;
    int m_borderWidth = 0;
    QString m_caption;
    // This names a system colour instead of giving fixed colour parts, so it must be resolved to a
    // real colour before it can be used for drawing.
    TColor m_color = 0x80000000 | 15; // button face
    bool m_parentColor = false;
    TColor m_fontColor = 0;
    QPointer<QMenu> m_popupMenu;

    // Internal state.
    bool m_creating = true;
    bool m_stateLoaded = false;
    QString m_ownerFormClass;
    bool m_firstPaintDone = false;
    bool m_linkHover = false;
    int m_hoverZone = 0;
    int m_hintMode = 0;
    QString m_savedHint;
    QRect m_readLinkRect;
    bool m_textTruncated = false;
    int m_expandedWidth = 0;
    int m_expandedBorderWidth = 0;
    // Starts at x 5, y 3 with no width or height. A rectangle of zero size contains no point, so a
    // hit test fails until a real size is set. The default-made m_readLinkRect and m_closeIconRect
    // behave the same way.
    QRect m_openIconRect{5, 3, 0, 0};
    QRect m_closeIconRect;
    bool m_showCloseIcon = false;
    // Separate from m_popupMenu, which the caller supplies. Unlike that QPointer, this raw pointer
    // does not clear itself when the menu is deleted, so whoever deletes the menu must also reset
    // it.
    QMenu* m_dynamicPopupMenu = nullptr;
    int m_streamVersion = 0;
    bool m_gedrueckt = false;
    // Optional because (0, 0) is a real position in the panel, so a plain QPoint could not express
    // that there is none. Check that it holds a value before reading it.
    std::optional<QPoint> m_klickPunkt; // where the click being handled was released
    bool m_ausrichten = false;
};

} // namespace zv
