/*
 * Implements one widget whose look, inner geometry and click behaviour depend on its panel type.
 * ApplyPanelTypPreset fills in the colours, offsets and flags of a type, realign places child
 * panels inside ClientRect, and paintPanel hands over to the painter for the type. Mouse moves set
 * a hover zone, from which Click decides between folding, opening the help and calling OnClick.
 * The painters store the rectangles of the "lesen" link and the close icon that the mouse code
 * later tests, so these respond only after a paint. Saved state is read once at the first show and
 * written by the destructor; until that load has finished, status changes are not reported.
 */
#include "components/InfoPanel.h"

#include "platform/IniDatei.h"
#include "platform/Internetverbindung.h"
#include "platform/KlassenName.h"
#include "platform/ProgrammOrdner.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPainter>
#include <QToolTip>
#include <QUrl>

#include <cfenv>
#include <cmath>

// Resources of a static library are registered by hand.
static void infoPanelRessourcen()
{
    // The macro declares an external function and therefore cannot be used inside a namespace,
    // which is why this helper stands outside zv.
    Q_INIT_RESOURCE(InfoPanel);
}

namespace zv {

namespace {

// Joins the parts of registry keys and help paths. OpenHelpLink turns it into a slash before it
// builds a URL.
const QString kTrenner = QStringLiteral("\\");

// Rounds to the nearest integer, halves to even.
int rundeGerade(double wert)
{
    // nearbyint follows the current floating-point rounding mode; under the default one 2.5 gives
    // 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(wert));
}

// A fill rectangle from the corners (left, top) and (right, bottom), the
// right and bottom edges not included.
QRect flaeche(int l, int t, int r, int b)
{
    // flaeche(1, 1, 5, 5) covers 4 by 4 pixels. QRect built from the corner points (1, 1) and (5,
    // 5) would cover 5 by 5, so the two forms must not be exchanged.
    return QRect(l, t, r - l, b - t);
}

// Loads a built-in bitmap and makes its pure green pixels transparent. A name that cannot be
// loaded gives a null pixmap, which the painters test for before drawing.
QPixmap ladeBild(const QString& name)
{
    QImage bild(QStringLiteral(":/infopanel/") + name + QStringLiteral(".bmp"));
    if (bild.isNull())
        return {};
    // The loop below reads each pixel as one QRgb and writes alpha, so the image must have 32 bits
    // per pixel and an alpha channel first.
    bild = bild.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < bild.height(); ++y) {
        auto* zeile = reinterpret_cast<QRgb*>(bild.scanLine(y));
        for (int x = 0; x < bild.width(); ++x)
            if ((zeile[x] & 0xFFFFFF) == 0x00FF00)
                zeile[x] = 0;
    }
    return QPixmap::fromImage(bild);
}

// The colour of the bottom-left pixel becomes transparent.
QPixmap durchsichtig(const QPixmap& bild)
{
    // A null image has no bottom-left pixel to read, so it has to leave here.
    if (bild.isNull())
        return {};
    QPixmap kopie = bild;
    const QImage img = bild.toImage();
    kopie.setMask(bild.createMaskFromColor(img.pixelColor(0, img.height() - 1), Qt::MaskInColor));
    return kopie;
}

// Left, right and client alignment are the ones in which the parent's realign dictates the height.
// Top and bottom are missing on purpose: there a panel keeps its own height and can still fold.
bool istAusgerichtet(TAlign a)
{
    return a == TAlign::alLeft || a == TAlign::alRight || a == TAlign::alClient;
}

} // namespace

QFont TPanelFont::qfont() const
{
    QFont f(name);
    // QFont does not accept a point size of zero or less, so such a size falls back to 8. The
    // colour is not part of the QFont; the painters set it as the pen.
    f.setPointSize(size > 0 ? size : 8);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}

TInfoPanelRes::TInfoPanelRes()
{
    // Must run before the first load, otherwise the ":/infopanel/" paths are not found.
    infoPanelRessourcen();
    HelpLarge = ladeBild(QStringLiteral("IP_BITMAP_HILFE_2000_LARGE"));
    HelpSmall = ladeBild(QStringLiteral("IP_BITMAP_HILFE_2000_SMALL"));
    ContainerOpen = ladeBild(QStringLiteral("IP_CONTAINER_BOX_2000_OPEN"));
    ContainerClose = ladeBild(QStringLiteral("IP_CONTAINER_BOX_2000_CLOSE"));
}

TInfoPanelRes& InfoPanelResInstance()
{
    // Built at the first call. The calls in this code come from painting, when the application
    // object that QPixmap requires already exists.
    static TInfoPanelRes instanz;
    return instanz;
}

// ---------------------------------------------------------------- model

TInfoPanel::TInfoPanel(QWidget* parent)
    : QWidget(parent)
    , m_titleFont{QStringLiteral("Verdana"), 9, true, true, false, false, 0x51422D}
    , m_sideTitleFont{QStringLiteral("Tahoma"), 14, true, false, false, false, 0xFFFFFF}
    , m_helpLinkHint(QStringLiteral("Hilfe für dieses Formular aufrufen"))
    , m_iniFileName(QStringLiteral("Haupt.ini"))
    , m_registryPath(QStringLiteral("Software\\Quarvento\\Ansicht\\Formulare"))
{
    resize(185, 80);
    m_expandedWidth = width();
    // Without tracking, Qt reports moves only while a button is held, and the hover zones for the
    // help icon and the "lesen" link would never be noticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

TInfoPanel::~TInfoPanel()
{
    // Has to come first, while type, alignment, size and status still hold the values to be saved.
    SaveStateToRegistry();
    OnvqTranslateLanguage = nullptr;
    // m_popupMenu may point to a menu from elsewhere, which stays untouched; it is cleared only
    // when it refers to the menu deleted next. Deleting that menu here also takes it out of the
    // child list, so QWidget does not delete it again.
    if (m_popupMenu == m_dynamicPopupMenu)
        m_popupMenu = nullptr;
    delete m_dynamicPopupMenu;
}

// Completes the set-up at the first show and then clears m_creating, so later shows return at
// once. The flag stays set while the state is restored, which keeps OnPanelStatusChanged quiet;
// FirstPaint reports the status afterwards.
void TInfoPanel::Loaded()
{
    if (!m_creating)
        return;
    LoadStateFromRegistry();
    if (m_panelTyp == ptDynamicPanel) {
        // The current height may become the unfolded height: a panel given 120 pixels with 80
        // stored unfolds to 120 from then on. If the panel is already folded but higher than the
        // stored value, that value is reset to 80.
        if (m_panelStatus == psExpanded && height() > m_heightExpanded)
            m_heightExpanded = height();
        else if (m_panelStatus == psCollapsed && m_heightExpanded < height())
            m_heightExpanded = 80;
        setPanelStatus(psCollapsed);
    }
    m_creating = false;
}

void TInfoPanel::setxVersion(int v)
{
    // Taken over only until Loaded has run; later calls have no effect.
    if (m_creating)
        m_streamVersion = v;
}

void TInfoPanel::setImageList(Bildliste* liste)
{
    // A null list is ignored, so a list once set cannot be removed through this setter.
    if (!liste)
        return;
    m_imageList = liste;
    update();
}

void TInfoPanel::schriftSetzen(TPanelFont& feld, const TPanelFont& wert)
{
    const bool hoehe = feld.size != wert.size;
    feld = wert;
    if (hoehe) {
        // sendEvent delivers at once, so the event can live on the stack. It is sent only for a
        // changed size, since colour or style alone need no more than a repaint.
        QEvent notiz(QEvent::FontChange);
        QCoreApplication::sendEvent(this, &notiz);
    }
    update();
}

void TInfoPanel::linieSetzen(bool& feld, bool wert)
{
    feld = wert;
    // For most types each visible line takes one pixel from ClientRect, so the children have to
    // move as well.
    realign();
    update();
}

void TInfoPanel::setSideTitleTexte(TSideTitleTexte t)
{
    // Indexed directly by the enum value, so the order here must match TSideTitleTexte and a new
    // value needs an entry at the same position.
    static const char* const texte[] = {
        nullptr, "I N F O", "O P T I O N E N", "W E I T E R E   I N F O", "W E I T E R E   O P T I O N E N",
        "F I L T E R", "F I L T E R E I N S T E L L U N G E N",
        "W E I T E R E   F I L T E R E I N S T E L L U N G E N", "M E N Ü"};
    m_sideTitleTexte = t;
    // The range test keeps the index inside the table and off the null entry. For sttNone the side
    // title stays as it is.
    if (t > sttNone && t <= sttMenue)
        m_sideTitle = TranslateText(QString::fromUtf8(texte[t]));
    update();
}

// Which pair of colours is swapped follows from the painter: panels drawn from the section colours
// swap entries 1 and 2, the others the base and side title colours. The static group can be drawn
// either way, so there m_gradientMirrow decides, just as it does in PaintStatic.
void TInfoPanel::setGradientInvert(bool v)
{
    m_gradientInvert = v;
    auto tauscheSektion = [this] { std::swap(m_sectionBoxColor[1], m_sectionBoxColor[2]); };
    auto tauscheFarbe = [this] { std::swap(m_color, m_sideTitleColor); };
    switch (m_panelTyp) {
    case ptStaticPanel: case ptDynamicPanel: case ptSubPanel: case ptWindowFooterPanel:
        if (m_gradientMirrow)
            tauscheSektion();
        else
            tauscheFarbe();
        break;
    case ptHeadLinePanel: case ptTitlePanel: case ptSectionBoxPanel: case ptButtonPanel:
        tauscheSektion();
        break;
    case ptBorderPanel: case ptSplitterPanel: case ptFramePanel: case ptContainerBoxPanel:
    case ptTextBoxPanel: case ptContextHelpPanel:
        tauscheFarbe();
        break;
    default:
        break;
    }
    update();
}

void TInfoPanel::setStandardImage(const QPixmap& b)
{
    setzen(m_standardImage, durchsichtig(b));
}

void TInfoPanel::setStandardImageSmall(const QPixmap& b)
{
    setzen(m_standardImageSmall, durchsichtig(b));
}

void TInfoPanel::setShowStandardImage(bool v)
{
    m_showStandardImage = v;
    // On a button panel the picture is the help link itself, so hand cursor, hint and link are
    // switched together with it.
    if (m_panelTyp == ptButtonPanel)
        hilfeAn(v);
    update();
}

void TInfoPanel::setLeftBitmap(const QPixmap& b)
{
    m_leftBitmap = durchsichtig(b);
    m_leftBitmapVisible = true;
    // In these two types the text starts to the right of the picture: a picture 16 pixels wide
    // gives a text offset of 26.
    if (m_panelTyp == ptHeadLinePanel || m_panelTyp == ptButtonPanel)
        m_offsetTextLeft = m_leftBitmap.width() + 10;
    update();
}

void TInfoPanel::setLeftBitmapCollaped(const QPixmap& b)
{
    m_leftBitmapCollapsed = durchsichtig(b);
    m_leftBitmapVisible = true;
    update();
}

void TInfoPanel::setMoveBox(bool v)
{
    // Only a container box can be a move box; for other types the flag stays false whatever is
    // passed. The direct children are told because their close icon depends on it.
    m_moveBox = m_panelTyp == ptContainerBoxPanel && v;
    for (TInfoPanel* kind : findChildren<TInfoPanel*>(Qt::FindDirectChildrenOnly))
        kind->UpdateCloseIconFlag();
}

void TInfoPanel::setHeightTitlePanel(int v)
{
    m_heightTitlePanel = v;
    realign();
    update();
}

void TInfoPanel::setContainerBorder(int v)
{
    beiAenderungAusrichten(m_containerBorder, v);
}

void TInfoPanel::setInplaceBarOrientation(TInplaceBarOrientation o)
{
    if (m_inplaceBarOrientation == o)
        return;
    // A new orientation brings the separating line back, even if it had been switched off before.
    setInplaceBarShowLine(true);
    beiAenderungAusrichten(m_inplaceBarOrientation, o);
}

void TInfoPanel::setInplaceBarSize(int v)
{
    beiAenderungAusrichten(m_inplaceBarSize, v);
}

void TInfoPanel::setInplaceBarShowLine(bool v)
{
    beiAenderungAusrichten(m_inplaceBarShowLine, v);
}

void TInfoPanel::setAlign(TAlign a)
{
    // The panel does not place itself; its parent does. Without a TInfoPanel as parent the value
    // is only stored.
    m_align = a;
    if (auto* eltern = qobject_cast<TInfoPanel*>(parentWidget()))
        eltern->realign();
}

void TInfoPanel::setBorderWidth(int v)
{
    m_borderWidth = std::max(0, v);
    realign();
    update();
}

void TInfoPanel::setColor(TColor c)
{
    // An explicit colour ends the following of the parent. setParentColor therefore writes m_color
    // directly; going through this setter would clear its own flag again.
    m_color = c;
    m_parentColor = false;
    update();
}

void TInfoPanel::setParentColor(bool v)
{
    m_parentColor = v;
    if (v) {
        if (auto* eltern = qobject_cast<TInfoPanel*>(parentWidget()))
            m_color = eltern->Color();
        else
            m_color = 0x80000000 | 15;
    }
    update();
}

void TInfoPanel::hilfeAn(bool an)
{
    // These three belong together: without m_isHelpLink, mouseMoveEvent finds no hover zone and
    // OpenHelpLink accepts nothing but full web addresses.
    m_helpLinkCursor = an ? Qt::PointingHandCursor : Qt::ArrowCursor;
    m_showHelpLinkHint = an;
    m_isHelpLink = an;
}

void TInfoPanel::keineBilder()
{
    m_imageListIndex = -1;
    m_showStandardImage = false;
    m_leftBitmapVisible = false;
}

void TInfoPanel::texteLeeren()
{
    m_caption.clear();
    m_title.clear();
    m_sideTitle.clear();
}

// Overwrites the fields that belong to a type, so individual settings have to follow this call and
// not precede it. Fields a type does not mention keep their old values; a text box panel, for
// instance, leaves the border width alone. The type is stored first because setPanelStatus tests
// it.
void TInfoPanel::ApplyPanelTypPreset(TPanelTyp typ)
{
    m_panelTyp = typ;
    const TPanelFont titelMs{QStringLiteral("MS Sans Serif"), 8, true, false, false, false, 0x6B563A};
    const TPanelFont seitenTitel{QStringLiteral("Tahoma"), 14, true, false, false, false, 0xFFFFFF};
    auto linien = [this](bool t, bool b, bool l, bool r) {
        m_lineTop = t;
        m_lineBottom = b;
        m_lineLeft = l;
        m_lineRight = r;
    };
    auto sektion = [this](TColor a, TColor b, TColor c) {
        m_sectionBoxColor[0] = a;
        m_sectionBoxColor[1] = b;
        m_sectionBoxColor[2] = c;
    };
    auto abstaende = [this](int bitmapTop, int textTop, int textBottom, int textLeft, int textRight) {
        m_offsetBitmapTop = bitmapTop;
        m_offsetTextTop = textTop;
        m_offsetTextBottom = textBottom;
        m_offsetTextLeft = textLeft;
        m_offsetTextRight = textRight;
    };
    auto linkeBilder = [this](int top, int left, int cTop, int cLeft) {
        m_leftBitmapTop = top;
        m_leftBitmapLeft = left;
        m_leftBitmapCollapsedTop = cTop;
        m_leftBitmapCollapsedLeft = cLeft;
    };
    // The light blue text panels (static, dynamic, sub, footer).
    auto textFlaeche = [&] {
        m_borderWidth = 1;
        setColor(0xE3D9CC);
        m_gradient = true;
        m_gradientOrientation = goHorizontal;
        m_gradientWidth = 150;
        m_lineColor = 0x6B563A;
        m_sideTitleColor = 0xB89E7C;
        sektion(0xFAF9F5, 0xE3D9CC, 0xFAF9F5);
        m_sideTitleFont = seitenTitel;
        m_sideTitleOffsetLeft = 5;
        m_wordWrap = true;
        m_alignment = taLeftJustify;
    };
    // The title bands (headline, title, button panel).
    auto band = [&](TColor farbe) {
        setColor(farbe);
        m_gradient = true;
        m_gradientOrientation = goVertical;
        hilfeAn(false);
        m_layout = tlCenter;
        abstaende(2, 2, 0, 5, 0);
        m_sideTitleColor = 0xE3D9CC;
        m_sideTitle.clear();
        m_title.clear();
        m_titleFont = titelMs;
        linkeBilder(5, 5, 5, 5);
        m_wordWrap = false;
        m_alignment = taLeftJustify;
        m_imageListIndex = -1;
        m_showStandardImage = false;
    };
    auto wieRahmen = [&] {
        m_borderWidth = 1;
        setParentColor(true);
        // Reads m_color, so it must come after setParentColor has fetched the parent's colour.
        m_sideTitleColor = m_color;
        m_gradient = false;
        hilfeAn(false);
        m_lineColor = 0x6B563A;
        linien(true, true, true, true);
        texteLeeren();
        keineBilder();
    };

    switch (typ) {
    // Only the type is stored; paintPanel then shows a request to choose one.
    case ptUnKnown:
        break;
    case ptStaticPanel:
    case ptDynamicPanel:
        // Set directly so that the setPanelStatus call below sees a real change and folds a
        // dynamic panel to its low height. For a static panel that call returns at once, and the
        // panel stays unfolded.
        m_panelStatus = psExpanded;
        textFlaeche();
        hilfeAn(true);
        abstaende(30, 30, 10, 35, 50);
        linien(false, true, false, false);
        m_titleFont = {QStringLiteral("Verdana"), 9, true, true, false, false, 0x51422D};
        // Uses the text offset of 30 that abstaende has just stored, so the picture starts level
        // with the text.
        linkeBilder(m_offsetTextTop, 5, 5, 5);
        m_showStandardImage = true;
        setPanelStatus(psCollapsed);
        break;
    case ptHeadLinePanel:
        band(0xFAF9F5);
        m_borderWidth = 1;
        m_gradientWidth = 150;
        linien(true, true, false, false);
        m_caption.clear();
        sektion(0xFAF9F5, 0xE3D9CC, 0xFAF9F5);
        break;
    case ptBorderPanel:
        wieRahmen();
        break;
    case ptSubPanel:
    case ptWindowFooterPanel:
        textFlaeche();
        hilfeAn(false);
        abstaende(5, 5, 10, 35, 50);
        linien(true, false, false, false);
        linkeBilder(5, 5, 5, 5);
        texteLeeren();
        m_imageListIndex = -1;
        m_showStandardImage = false;
        break;
    case ptSplitterPanel:
    case ptFramePanel:
        wieRahmen();
        // Takes back the border and the lines that wieRahmen has just set; the rest of the frame
        // preset stays.
        m_borderWidth = 0;
        linien(false, false, false, false);
        if (typ == ptFramePanel) {
            m_saveInRegistry = false;
            m_saveInIni = false;
        }
        break;
    case ptTitlePanel:
        band(0xFAF9F5);
        m_borderWidth = 0;
        m_gradientWidth = 150;
        m_offsetTitleTop = 4;
        m_offsetTitleBottom = 4;
        linien(true, true, false, false);
        sektion(0xFAF9F5, 0xE3D9CC, 0xFAF9F5);
        break;
    case ptContainerBoxPanel:
        m_borderWidth = 5;
        // Has to equal the border width, since unfolding restores the border from this field.
        m_expandedBorderWidth = 5;
        m_containerBorder = 0;
        setColor(0x6B563A);
        m_sideTitleColor = 0x6B563A;
        m_gradient = false;
        hilfeAn(false);
        m_lineColor = 0x6B563A;
        linien(false, false, false, false);
        m_caption.clear();
        m_sideTitleFont = seitenTitel;
        m_title.clear();
        keineBilder();
        m_saveInRegistry = false;
        m_saveInIni = false;
        break;
    case ptSectionBoxPanel:
        m_align = TAlign::alTop;
        m_borderWidth = 1;
        m_containerBorder = 5;
        setParentColor(true);
        // As in wieRahmen, this needs the colour that setParentColor has just fetched.
        m_sideTitleColor = m_color;
        m_lineColor = 0xFCFBF8;
        sektion(0xEEE8DF, 0xFAF9F5, 0xB89E7C);
        m_gradient = true;
        hilfeAn(false);
        linien(true, true, true, true);
        texteLeeren();
        keineBilder();
        m_offsetTextLeft = 5;
        m_offsetTitleTop = 3;
        m_offsetTitleBottom = 3;
        m_layout = tlCenter;
        m_titleFont.color = 0x6B563A;
        m_titleFont.name = QStringLiteral("MS Sans Serif");
        m_titleFont.bold = true;
        m_saveInRegistry = false;
        m_saveInIni = false;
        break;
    case ptTextBoxPanel:
        keineBilder();
        hilfeAn(false);
        m_align = TAlign::alTop;
        setColor(0xEEE8DF);
        m_lineColor = 0xD8CAB8;
        m_sideTitleColor = m_color;
        m_gradient = false;
        m_saveInRegistry = false;
        m_saveInIni = false;
        m_titleFont = {QStringLiteral("MS Sans Serif"), 8, true, false, false, false, 0x51422D};
        m_fontColor = 0x6B563A;
        linien(false, true, false, false);
        m_offsetTextBottom = 0;
        m_offsetTextLeft = 5;
        m_offsetTextRight = 5;
        m_offsetTextTop = 20;
        m_offsetTitleTop = 5;
        m_offsetTitleBottom = 5;
        break;
    case ptContextHelpPanel:
        m_borderWidth = 1;
        resize(24, 20);
        setParentColor(true);
        m_sideTitleColor = m_color;
        m_gradient = false;
        hilfeAn(true);
        // The whole surface is the link, so hint and cursor are set permanently. They survive
        // mouse moves because keineBilder below makes mouseMoveEvent return before it touches
        // either.
        setToolTip(TranslateText(QStringLiteral("Kontextsensitive Hilfe öffnen")));
        setCursor(Qt::PointingHandCursor);
        m_lineColor = 0xBCA585;
        linien(false, false, false, false);
        texteLeeren();
        keineBilder();
        break;
    case ptButtonPanel:
        resize(width(), 56);
        band(0xFAF9F5);
        m_borderWidth = 0;
        m_lineColor = 0xC8B399;
        m_gradientMirrow = true;
        m_gradientWidth = 0;
        m_caption.clear();
        linien(false, false, false, false);
        sektion(0xFAF1E9, 0xEDD8C7, 0xFAF1E9);
        break;
    }
    realign();
    update();
}

// Inside a layout a plain resize would be undone by the next layout pass, so the height is also
// fixed there. The resize itself makes the new height effective at once in both cases.
void TInfoPanel::setzeHoehe(int h)
{
    QWidget* eltern = parentWidget();
    if (eltern && eltern->layout() && eltern->layout()->indexOf(this) >= 0)
        setFixedHeight(h);
    resize(width(), h);
}

// The same for the width, used when a container box folds sideways.
void TInfoPanel::setzeBreite(int w)
{
    QWidget* eltern = parentWidget();
    if (eltern && eltern->layout() && eltern->layout()->indexOf(this) >= 0)
        setFixedWidth(w);
    resize(w, height());
}

void TInfoPanel::setPanelStatus(TPanelStatus s)
{
    // Only dynamic panels and container boxes fold. An unchanged status returns here too, so the
    // stored unfolded width cannot be overwritten by the folded one.
    if ((m_panelTyp != ptDynamicPanel && m_panelTyp != ptContainerBoxPanel) || s == m_panelStatus)
        return;
    m_panelStatus = s;
    if (m_panelTyp == ptDynamicPanel) {
        // The height changes at once; no event processing in between, so no
        // other handler runs while the panel is half folded.
        setzeHoehe(s == psExpanded ? m_heightExpanded : m_heightCollapsed);
    } else if (m_moveBox) {
        // Width and border are saved before they change. With 26 pixels of width and a border of
        // 50, ClientRect runs from 50 to -24, so realign gives top and client children a width of
        // 0 and starts them beyond the strip; this is what hides the contents.
        if (s == psCollapsed) {
            m_expandedWidth = width();
            setzeBreite(26);
            m_expandedBorderWidth = m_borderWidth;
            setBorderWidth(50);
        } else {
            setzeBreite(m_expandedWidth);
            setBorderWidth(m_expandedBorderWidth);
        }
    }
    // Quiet until Loaded has finished; FirstPaint then reports the initial status once.
    if (!m_creating && OnPanelStatusChanged)
        OnPanelStatusChanged(this, m_panelStatus);
    update();
}

void TInfoPanel::ToggleContainerBox()
{
    if (m_panelTyp == ptContainerBoxPanel)
        setPanelStatus(m_panelStatus == psExpanded ? psCollapsed : psExpanded);
}

bool TInfoPanel::IsInsideInfoPanelOfTyp(TPanelTyp typ) const
{
    auto* eltern = qobject_cast<const TInfoPanel*>(parentWidget());
    return eltern && eltern->PanelTyp() == typ;
}

void TInfoPanel::UpdateCloseIconFlag()
{
    auto* eltern = qobject_cast<const TInfoPanel*>(parentWidget());
    // The icon belongs to the topmost section only. In a container with border 5, a section at y =
    // 5 passes the test, while one below it at y = 85 does not.
    m_showCloseIcon = eltern && eltern->PanelTyp() == ptContainerBoxPanel && eltern->MoveBox()
                      && y() <= eltern->BorderWidth();
    update();
}

// Gives the area left for children. right() and bottom() of the result are the edges themselves:
// 185 wide with border 1 gives left 1 and right 184, thus 183 usable pixels. Callers must subtract
// the edges as realign does, since width() would return one more.
QRect TInfoPanel::ClientRect() const
{
    QRect r(QPoint(m_borderWidth, m_borderWidth), QPoint(width() - m_borderWidth, height() - m_borderWidth));
    int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    switch (m_panelTyp) {
    case ptTitlePanel: {
        // The extra pixel is the dividing line that PaintTitle draws at y = title height. The top
        // line needs no allowance because it lies inside the title band.
        t += m_heightTitlePanel + 1;
        if (m_lineBottom) --b;
        if (m_lineLeft) ++l;
        if (m_lineRight) --rr;
        // A bar pushes the children aside by its size plus its line. Top with title height 20,
        // size 4 and no border: t is 21, plus 4 - 1 + 1 gives 25, just below the line at 24.
        // Without the line it is 24, directly after the bar. The -1 balances the pixel already
        // added for the dividing line.
        if (m_inplaceBarSize > 0) {
            const int s = m_inplaceBarSize;
            const int linie = m_inplaceBarShowLine ? 1 : 0;
            switch (m_inplaceBarOrientation) {
            case ibo_Left: l += s + linie; break;
            case ibo_Right: rr -= s + linie; break;
            case ibo_Top: t += s - 1 + linie; break;
            case ibo_Bottom: b -= s - 1 + linie; break;
            default: break;
            }
        }
        break;
    }
    case ptContainerBoxPanel:
        // The bottom ignores the border width and leaves only the container border free, which the
        // preset sets to 0.
        b = height() - m_containerBorder;
        break;
    case ptSectionBoxPanel:
        t += m_heightTitlePanel;
        b -= m_containerBorder;
        break;
    default:
        if (m_lineTop) ++t;
        if (m_lineBottom) --b;
        if (m_lineLeft) ++l;
        if (m_lineRight) --rr;
        break;
    }
    return QRect(QPoint(l, t), QPoint(rr, b));
}

// Children with Align are placed inside the client area in the order top,
// bottom, left, right, client; a layout on the panel keeps inside it too.
void TInfoPanel::realign()
{
    // Setting margins and child geometry can raise events that lead back here; the flag turns such
    // a nested call into nothing.
    if (m_ausrichten)
        return;
    m_ausrichten = true;
    const QRect c = ClientRect();
    // The margins make an ordinary layout on the panel respect the same area. They are clamped
    // because the right and bottom values can turn negative on unusual sizes.
    setContentsMargins(c.left(), c.top(), std::max(0, width() - c.right()), std::max(0, height() - c.bottom()));
    int l = c.left(), t = c.top(), r = c.right(), b = c.bottom();
    const auto kinder = findChildren<TInfoPanel*>(Qt::FindDirectChildrenOnly);
    // Each placed child shrinks the remaining area l, t, r, b: after a top panel 30 high, left and
    // right panels start 30 lower. Client comes last and receives what is left; several client
    // panels would all get that same rectangle.
    for (TAlign art : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (TInfoPanel* k : kinder) {
            // isHidden is used and not !isVisible, because a child whose parent has not been shown
            // yet is invisible without being hidden and still needs its place.
            if (k->Align() != art || k->isHidden())
                continue;
            switch (art) {
            case TAlign::alTop:
                k->setGeometry(l, t, std::max(0, r - l), k->height());
                t += k->height();
                break;
            case TAlign::alBottom:
                k->setGeometry(l, b - k->height(), std::max(0, r - l), k->height());
                b -= k->height();
                break;
            case TAlign::alLeft:
                k->setGeometry(l, t, k->width(), std::max(0, b - t));
                l += k->width();
                break;
            case TAlign::alRight:
                k->setGeometry(r - k->width(), t, k->width(), std::max(0, b - t));
                r -= k->width();
                break;
            default:
                k->setGeometry(l, t, std::max(0, r - l), std::max(0, b - t));
                break;
            }
        }
    }
    m_ausrichten = false;
}

// Serves both as the drawing position of the icon and as its hit area, so painters and mouse code
// stay in step. With the preset text offset of 50 and a width of 400, the folded icon starts at x
// = 370 and the unfolded one at x = 360.
QRect TInfoPanel::GetHelpIconRect() const
{
    const int r = width();
    const int b = height();
    auto ecken = [](int l, int t, int rr, int bb) { return QRect(QPoint(l, t), QPoint(rr, bb)); };
    if (m_panelTyp == ptStaticPanel || m_panelTyp == ptDynamicPanel) {
        if (m_panelStatus == psCollapsed)
            return ecken(r - m_offsetTextRight + 20, 2, r - m_offsetTextRight + 42, 22);
        return ecken(r - m_offsetTextRight + 10, m_offsetBitmapTop, r - m_offsetTextRight + 42,
                     m_offsetBitmapTop + 32);
    }
    // A square around the vertical centre, 10 pixels from the right: at height 56 it runs from 12
    // to 44.
    if (m_panelTyp == ptButtonPanel)
        return ecken(r - 42, b / 2 - 16, r - 10, b / 2 + 16);
    return ecken(0, 0, r, b);
}

// Drops characters from the end until the rest plus " ..." fits. m_textTruncated tells
// PaintDynamicFolded whether the "lesen" link is needed. If not even one character fits with the
// dots, the full text comes back and the flag is false.
QString TInfoPanel::TruncateWithEllipsis(const QFontMetrics& fm, int width, const QString& text)
{
    const int breite = static_cast<quint16>(width);
    if (breite >= fm.horizontalAdvance(text)) {
        m_textTruncated = false;
        return text;
    }
    const QString punkte = QStringLiteral(" ...");
    for (qsizetype n = text.size(); n >= 1; --n) {
        const QString kurz = text.left(n) + punkte;
        if (fm.horizontalAdvance(kurz) <= breite) {
            m_textTruncated = true;
            return kurz;
        }
    }
    m_textTruncated = false;
    return text;
}

bool TInfoPanel::hasHeightForWidth() const
{
    // An existing layout answers for itself. Otherwise the height depends on the width only while
    // a caption is wrapped.
    return layout() ? QWidget::hasHeightForWidth() : m_wordWrap && !m_caption.isEmpty();
}

int TInfoPanel::heightForWidth(int breite) const
{
    if (layout() || !hasHeightForWidth())
        return QWidget::heightForWidth(breite);
    // The same width that DrawCaptionBlock has for the text: 185 with border 1 and offsets 35 and
    // 50 leaves 98. At least 1 remains, so that a very narrow panel can still be measured.
    const int textBreite = std::max(1, breite - 2 * m_borderWidth - m_offsetTextLeft - m_offsetTextRight);
    const QRect text = QFontMetrics(font()).boundingRect(QRect(0, 0, textBreite, 100000),
                                                         textFlags(false), m_caption);
    // The two single pixels repeat the insets of DrawCaptionBlock above and below the text.
    // Changing one place without the other cuts the last line or leaves a gap.
    return 2 * m_borderWidth + m_offsetTextTop + 1 + text.height() + m_offsetTextBottom + 1;
}

QSize TInfoPanel::sizeHint() const
{
    if (layout())
        return QWidget::sizeHint();
    if (hasHeightForWidth())
        return {100, heightForWidth(std::max(width(), 100))};
    return QWidget::sizeHint();
}

// ---------------------------------------------------------------- events

void TInfoPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    realign();
    if (m_panelTyp == ptSectionBoxPanel)
        UpdateCloseIconFlag();
}

void TInfoPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The flag depends on the panel's y position, so it has to be worked out again after each
    // move.
    UpdateCloseIconFlag();
}

void TInfoPanel::showEvent(QShowEvent* event)
{
    // Runs before the base class so that the restored size and folding are in place when the panel
    // first paints.
    Loaded();
    QWidget::showEvent(event);
}

void TInfoPanel::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
        if (qobject_cast<TInfoPanel*>(event->child()))
            realign();
}

bool TInfoPanel::event(QEvent* event)
{
    // Qt posts this event when a child is shown, hidden or changes its size hint, which is the
    // moment to close or open its gap.
    if (event->type() == QEvent::LayoutRequest)
        realign();
    return QWidget::event(event);
}

void TInfoPanel::hinweisZeigen(const QPoint& global)
{
    QToolTip::showText(global, toolTip(), this);
}

void TInfoPanel::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Zone 1 is the "lesen" link of a folded panel, zone 2 the help icon; 0 means neither. Click
    // relies on the zone of the last move. The icon is tested second, so it wins if the two
    // overlap.
    m_hoverZone = 0;
    if (!((m_imageListIndex != -1 || m_showStandardImage) && m_isHelpLink))
        return;
    const QPoint pt = event->position().toPoint();
    if (m_panelTyp == ptDynamicPanel && m_panelStatus == psCollapsed && m_readLinkRect.contains(pt))
        m_hoverZone = 1;
    if (GetHelpIconRect().contains(pt))
        m_hoverZone = 2;
    if (m_hoverZone != 0) {
        m_linkHover = true;
        setCursor(m_helpLinkCursor);
        if (m_showHelpLinkHint) {
            if (m_savedHint != m_helpLinkHint)
                m_savedHint = toolTip();
            const int modus = m_hoverZone == 1 ? 2 : 3;
            setToolTip(modus == 2 ? TranslateText(QStringLiteral("Hier klicken, und den vollständigen Text lesen ..."))
                                  : m_helpLinkHint);
            // m_hintMode remembers the hint already shown, so the tooltip pops up once on entering
            // a zone and not at every move within it.
            if (modus != m_hintMode) {
                m_hintMode = modus;
                hinweisZeigen(event->globalPosition().toPoint());
                setToolTip(m_savedHint);
            }
        }
    } else {
        m_hintMode = 0;
        setToolTip(QString());
        QToolTip::hideText();
        m_linkHover = false;
        setCursor(Qt::ArrowCursor);
    }
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), pt.x(), pt.y());
}

void TInfoPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_gedrueckt = false;
}

void TInfoPanel::mousePressEvent(QMouseEvent* event)
{
    // The panel takes its clicks; its parent panel does not see them.
    event->accept();
    m_gedrueckt = event->button() == Qt::LeftButton;
}

void TInfoPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click needs press and release of the left button inside the panel; dragging out before
    // letting go cancels it. The pressed flag is cleared before Click because a handler may run an
    // event loop of its own.
    if (event->button() == Qt::LeftButton && m_gedrueckt && rect().contains(event->position().toPoint())) {
        m_gedrueckt = false;
        // Valid only during this Click call. When Click is called from code, the point is unset
        // and the cursor position is used.
        m_klickPunkt = event->position().toPoint();
        Click();
        m_klickPunkt.reset();
    }
    m_gedrueckt = false;
}

void TInfoPanel::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_popupMenu) {
        m_popupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    // The base class ignores the event, so it travels on to the parent widget.
    QWidget::contextMenuEvent(event);
}

// The order of the tests is the priority: section boxes and context help are settled first, then
// the help icon, then folding. A click on the "lesen" link has no branch of its own; zone 1 falls
// through to the dynamic panel and unfolds it.
void TInfoPanel::Click()
{
    auto klick = [this] {
        if (OnClick)
            OnClick(this);
    };
    if (m_panelTyp == ptSectionBoxPanel) {
        auto* eltern = qobject_cast<TInfoPanel*>(parentWidget());
        if (!eltern || eltern->PanelTyp() != ptContainerBoxPanel || !eltern->MoveBox())
            return;
        const QPoint pt = m_klickPunkt ? *m_klickPunkt : mapFromGlobal(QCursor::pos());
        const int x = pt.x(), y = pt.y();
        // Three areas of a section react. The close icon and the strip at the bottom fold the
        // container; the top 20 pixels call OnClick. With a container border of 5 and a section
        // height of 120, that strip is y 115 to 120. Elsewhere nothing happens.
        if (m_showCloseIcon && m_closeIconRect.contains(pt))
            eltern->setPanelStatus(psCollapsed);
        else if (x >= 0 && x <= width() && y >= height() - eltern->BorderWidth() && y <= height())
            eltern->setPanelStatus(psCollapsed);
        else if (x >= 0 && x <= width() && y >= 1 && y <= 20)
            klick();
        return;
    }
    if (m_panelTyp == ptContextHelpPanel) {
        OpenHelpLink();
        return;
    }
    if (m_linkHover && m_hoverZone == 2) {
        OpenHelpLink();
        update();
        return;
    }
    if (m_panelTyp == ptContainerBoxPanel) {
        ToggleContainerBox();
        return;
    }
    if (m_panelTyp == ptDynamicPanel) {
        // Where the parent sets the height, folding would be undone by its next realign, so those
        // panels only call OnClick.
        if (!istAusgerichtet(m_align))
            setPanelStatus(m_panelStatus == psExpanded ? psCollapsed : psExpanded);
        // After folding, another part of the panel lies under the mouse, so the old zone must not
        // decide the next click.
        m_hoverZone = 0;
        QToolTip::hideText();
    }
    update();
    klick();
}

// ---------------------------------------------------------------- services

QString TInfoPanel::TranslateText(const QString& text) const
{
    QString antwort;
    if (OnvqTranslateLanguage)
        OnvqTranslateLanguage(const_cast<TInfoPanel*>(this), text, QString(), antwort);
    // A missing callback or a blank answer leaves the original text, so an untranslated label
    // never appears empty.
    return antwort.trimmed().isEmpty() ? text : antwort;
}

void TInfoPanel::TranslateMenuItem(QAction* item)
{
    // Separators carry the text "-", which is not meant for translation.
    if (item->isSeparator())
        return;
    item->setText(TranslateText(item->text()));
    if (QMenu* unter = item->menu())
        for (QAction* a : unter->actions())
            TranslateMenuItem(a);
}

void TInfoPanel::TranslatePopupMenu()
{
    if (!m_dynamicPopupMenu)
        return;
    for (QAction* a : m_dynamicPopupMenu->actions())
        TranslateMenuItem(a);
}

void TInfoPanel::CreateDynamicPopupMenu()
{
    // The menu is created once and belongs to the panel, so repeated calls are harmless.
    if (m_dynamicPopupMenu)
        return;
    m_dynamicPopupMenu = new QMenu(this);
    QMenu* m = m_dynamicPopupMenu;
    m->addAction(TranslateText(QStringLiteral("Verkleinern")), this, &TInfoPanel::Collapse);
    m->addAction(TranslateText(QStringLiteral("Vergrößern")), this, &TInfoPanel::Expand);
    m->addSeparator()->setText(QStringLiteral("-"));
    m->addAction(TranslateText(QStringLiteral("Kopieren")), this, &TInfoPanel::CopyTextToClipboard);
    m->addSeparator()->setText(QStringLiteral("-"));
    m->addAction(TranslateText(QStringLiteral("Online-Hilfe öffnen")), this, &TInfoPanel::OpenHelpLink);
}

// Done at the first paint because the menu depends on the panel type, the object name and the
// translation callback, none of which the constructor sets.
void TInfoPanel::FirstPaint()
{
    if (m_firstPaintDone)
        return;
    // Set before the callback at the end, so a repaint caused by it does not run this a second
    // time.
    m_firstPaintDone = true;
    if (m_panelTyp == ptDynamicPanel) {
        CreateDynamicPopupMenu();
        m_dynamicPopupMenu->setObjectName(QStringLiteral("Pop_") + objectName());
        m_popupMenu = m_dynamicPopupMenu;
    }
    // Makes up for the status changes that setPanelStatus kept to itself while the panel was being
    // created, so the receiver starts with the right status.
    if ((m_panelTyp == ptDynamicPanel || m_panelTyp == ptContainerBoxPanel) && OnPanelStatusChanged)
        OnPanelStatusChanged(this, m_panelStatus);
}

void TInfoPanel::CopyTextToClipboard()
{
    const QString text = m_title.isEmpty() ? m_caption : m_title + QStringLiteral("\n\n") + m_caption;
    QGuiApplication::clipboard()->setText(text);
}

// Walks up from the control, itself included, to the nearest widget that counts as a form: the
// content of an MDI subwindow, a window, or a widget marked with the property "zvRahmen". klasse
// chooses between its class name and its object name. The result is empty when nothing qualifies,
// and callers treat that as having no form.
QString TInfoPanel::GetOwnerFormName(const QWidget* control, bool klasse)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QWidget* form = nullptr;
        if (auto* unter = qobject_cast<const QMdiSubWindow*>(w))
            form = unter->widget();
        else if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w->parentWidget())
                 || w->property("zvRahmen").toBool())
            form = w;
        if (form)
            return klasse ? formKlassenName(form) : form->objectName();
    }
    return {};
}

namespace {
QString panelSchluessel(const TInfoPanel& p)
{
    // Path, form class and object name make the key, so two panels of the same name in one form
    // class share their stored state.
    return p.RegistryPath() + kTrenner + p.OwnerFormClass() + QStringLiteral("\\InfoPanel\\") + p.objectName();
}
} // namespace

void TInfoPanel::LoadStateFromRegistry()
{
    if (m_stateLoaded || !m_saveInRegistry)
        return;
    // Set before any later return, so there is one attempt only, even if no key exists yet.
    m_stateLoaded = true;
    // Kept for saving, even when nothing is stored yet. A parent deletes its children from
    // ~QWidget, when the form is no more than a QWidget by type, so its class could not be asked
    // for then. A panel that never got here therefore saves nothing.
    m_ownerFormClass = GetOwnerFormName(this, true);
    if (m_ownerFormClass.isEmpty() || m_registryPath.isEmpty())
        return;
    Registry reg;
    if (!reg.openKey(panelSchluessel(*this), false))
        return;
    QWidget* eltern = parentWidget();
    if (m_panelTyp == ptSplitterPanel) {
        if ((m_align == TAlign::alTop || m_align == TAlign::alBottom) && reg.valueExists(QStringLiteral("SplitterHeight"))) {
            int h = reg.readInteger(QStringLiteral("SplitterHeight"));
            // A size stored for a larger window could fill the whole parent: 600 in a parent 400
            // high is reduced to 200.
            if (eltern && h >= eltern->height())
                h = eltern->height() / 2;
            resize(width(), h);
        } else if ((m_align == TAlign::alLeft || m_align == TAlign::alRight)
                   && reg.valueExists(QStringLiteral("SplitterWidth"))) {
            int w = reg.readInteger(QStringLiteral("SplitterWidth"));
            if (eltern && w >= eltern->width())
                w = eltern->width() / 2;
            resize(w, height());
        }
        // resize changes only this panel; the parent has to move the neighbours to the new edge.
        if (auto* ip = qobject_cast<TInfoPanel*>(eltern))
            ip->realign();
    } else if (m_panelTyp == ptContainerBoxPanel && m_moveBox && reg.valueExists(QStringLiteral("MoveBoxStatus"))) {
        setPanelStatus(reg.readInteger(QStringLiteral("MoveBoxStatus")) == 1 ? psCollapsed : psExpanded);
    }
    reg.closeKey();
}

void TInfoPanel::SaveStateToRegistry()
{
    if (!m_saveInRegistry || m_registryPath.isEmpty() || m_ownerFormClass.isEmpty())
        return;
    // Only a splitter aligned to a side has a size of its own worth keeping: the height at top or
    // bottom, the width at left or right.
    const bool splitter = m_panelTyp == ptSplitterPanel
                          && (m_align == TAlign::alTop || m_align == TAlign::alBottom || m_align == TAlign::alLeft
                              || m_align == TAlign::alRight);
    // A dynamic panel keeps nothing; the store holds no empty keys, so none
    // is made for it.
    if (!splitter && !(m_panelTyp == ptContainerBoxPanel && m_moveBox))
        return;
    Registry reg;
    if (!reg.openKey(panelSchluessel(*this), true))
        return;
    if (splitter) {
        if (m_align == TAlign::alTop || m_align == TAlign::alBottom)
            reg.writeInteger(QStringLiteral("SplitterHeight"), height());
        else
            reg.writeInteger(QStringLiteral("SplitterWidth"), width());
    } else {
        reg.writeInteger(QStringLiteral("MoveBoxStatus"), m_panelStatus == psCollapsed ? 1 : 0);
    }
    reg.closeKey();
}

namespace {

bool istWebAdresse(const QString& t)
{
    return t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// "C:\x" and "/x" are paths; "scheme:..." with a scheme of two or more
// letters is an address.
bool hatFremdesSchema(const QString& t)
{
    // "mailto:x" has its colon at 6 and only scheme characters before it, so the answer is true.
    // "C:/x" fails on the colon at 1, and "/a:b" on the slash. "file:" is left out because
    // OpenHelpLink resolves it as a local path.
    const qsizetype doppelpunkt = t.indexOf(QLatin1Char(':'));
    if (doppelpunkt < 2)
        return false;
    for (qsizetype i = 0; i < doppelpunkt; ++i) {
        const QChar c = t.at(i);
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    }
    return !t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

} // namespace

void TInfoPanel::OpenHelpLink()
{
    const QString link = m_helpLink.trimmed();
    QString ziel;
    bool online = false;
    // A full web address needs neither the ini file nor the m_isHelpLink flag. Anything else is a
    // page name that is appended to the help folder from the ini file.
    if (istWebAdresse(link)) {
        ziel = link;
        online = internetverbindung().online();
    } else {
        if (m_iniFileName.isEmpty() || !m_isHelpLink)
            return;
        const QString iniPfad = vorhandenerPfad(programmOrdner() + m_iniFileName);
        if (!QFileInfo::exists(iniPfad))
            return;
        online = internetverbindung().online();
        const IniDatei ini(iniPfad);
        // The folder depends on the connection, so online it may be a web address and offline a
        // local directory. Without an entry the call ends silently.
        const QString ordner = ini.readString(QStringLiteral("ONLINE_HILFE"),
                                              online ? QStringLiteral("Verzeichnis_OnLine")
                                                     : QStringLiteral("Verzeichnis_OffLine"))
                                   .trimmed();
        if (ordner.isEmpty())
            return;
        // Without a link the page is named after the form: the object name "Kunden" gives
        // "Kunden.htm".
        QString seite = link;
        if (seite.isEmpty()) {
            const QString form = GetOwnerFormName(this, false);
            if (form.trimmed().isEmpty())
                return;
            seite = form + QStringLiteral(".htm");
        }
        ziel = ordner;
        if (!ziel.endsWith(kTrenner) && !ziel.endsWith(QLatin1Char('/')))
            ziel += kTrenner;
        ziel += seite;
    }
    // Web addresses and local paths continue in one form: "C:\Hilfe" with "Kunden.htm" ends up as
    // "C:/Hilfe/Kunden.htm".
    ziel.replace(kTrenner, QStringLiteral("/"));
    const QString nichtDa = QStringLiteral("Die Hilfeseite ist nicht verfügbar: ") + QLatin1Char('\n');

    QUrl url;
    // A web address is opened only with a connection. Offline it reaches the next branch, where
    // its scheme counts as foreign and the URL stays empty, so the user gets the message. Strict
    // mode makes a malformed address invalid, with the same result.
    if (online && istWebAdresse(ziel)) {
        url = QUrl(ziel, QUrl::StrictMode);
    } else if (hatFremdesSchema(ziel)) {
        url = QUrl(); // only web pages and files are opened
    } else {
        QString pfad = ziel.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(ziel).toLocalFile() : ziel;
        pfad = vorhandenerPfad(pfad);
        if (!online && !QFileInfo(pfad).isFile()) {
            info(nichtDa + ziel);
            return;
        }
        // An executable file leaves the URL empty, so it ends in the message below and is not
        // started.
        if (!istAusfuehrbareDatei(pfad))
            url = QUrl::fromLocalFile(pfad);
    }
    if (!url.isValid() || url.isEmpty()) {
        info(nichtDa + ziel);
        return;
    }
    shell().oeffnen(url);
}

// ---------------------------------------------------------------- painting

QList<QRect> TInfoPanel::GradientBands(const QRect& rect, TGradientOrientation orientation)
{
    QList<QRect> baender;
    // r and b are the edges after the last pixel, as flaeche expects, and not QRect's own right()
    // and bottom().
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    double schritt = 0;
    if (orientation == goVertical)
        schritt = (b - t) / 64.0;
    else if (orientation == goHorizontal)
        schritt = (r - l) / 64.0;
    else
        return baender;
    // One pixel more than the whole part of the step, so rounded offsets leave no gaps; the next
    // band covers the overlap. For a width of 150 the step is 2.34 and the length 3: band 1 starts
    // at 2, and band 63 starts at 148 and is cut off at 150.
    const int laenge = static_cast<int>(std::trunc(schritt)) + 1;
    for (int i = 0; i < 64; ++i) {
        const int versatz = static_cast<quint16>(rundeGerade(i * schritt));
        if (orientation == goVertical)
            baender.append(flaeche(l, t + versatz, r, std::min(t + versatz + laenge, b)));
        else
            baender.append(flaeche(l + versatz, t, std::min(l + versatz + laenge, r), b));
    }
    return baender;
}

void TInfoPanel::DrawGradient(QPainter& p, TColor start, TGradientOrientation orientation, const QRect& rect,
                              TColor end)
{
    const QColor a = zuQColor(start);
    const QColor e = zuQColor(end);
    // The colour moves by one 64th per band, so the last band stays just short of the end colour:
    // from 0 to 255 the step is 3.98 and band 63 has 251. An orientation without bands draws
    // nothing.
    const double sr = (e.red() - a.red()) / 64.0;
    const double sg = (e.green() - a.green()) / 64.0;
    const double sb = (e.blue() - a.blue()) / 64.0;
    const QList<QRect> baender = GradientBands(rect, orientation);
    for (int i = 0; i < baender.size(); ++i) {
        const QColor c(std::clamp(a.red() + rundeGerade(i * sr), 0, 255),
                       std::clamp(a.green() + rundeGerade(i * sg), 0, 255),
                       std::clamp(a.blue() + rundeGerade(i * sb), 0, 255));
        if (!baender[i].isEmpty())
            p.fillRect(baender[i], c);
    }
}

bool TInfoPanel::sectionFarbe() const
{
    // All three at zero means that no section colours are set. PaintStatic then uses the side
    // title strip, and a headline panel paints nothing at all.
    return m_sectionBoxColor[0] != 0 || m_sectionBoxColor[1] != 0 || m_sectionBoxColor[2] != 0;
}

// heightForWidth measures and DrawCaptionBlock draws with the same wrapping flags; if they
// differed, the measured height would no longer fit the text.
int TInfoPanel::textFlags(bool einzeilig) const
{
    int f = m_alignment == taRightJustify ? Qt::AlignRight : m_alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    if (einzeilig)
        return f | Qt::TextExpandTabs | Qt::AlignVCenter | Qt::TextSingleLine;
    return f | Qt::TextWordWrap | Qt::AlignTop;
}

void TInfoPanel::paintEvent(QPaintEvent*)
{
    // Comes before the early returns, so menu and status report also happen for a panel that draws
    // nothing.
    FirstPaint();
    if (m_panelTyp == ptHeadLinePanel && !sectionFarbe())
        return;
    if (m_panelTyp < ptUnKnown || m_panelTyp > ptButtonPanel)
        return;
    if (m_buffered) {
        QImage bild(size(), QImage::Format_ARGB32_Premultiplied);
        bild.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the finished image is drawn onto the
            // widget.
            QPainter p(&bild);
            paintPanel(p);
        }
        QPainter ziel(this);
        ziel.drawImage(0, 0, bild);
    } else {
        QPainter p(this);
        paintPanel(p);
    }
}

void TInfoPanel::drawFrameLines(QPainter& p)
{
    const int w = width(), h = height();
    p.setPen(zuQColor(m_lineColor));
    if (m_lineTop) p.drawLine(0, 0, w - 1, 0);
    if (m_lineBottom) p.drawLine(0, h - 1, w - 1, h - 1);
    if (m_lineLeft) p.drawLine(0, 0, 0, h - 1);
    if (m_lineRight) p.drawLine(w - 1, 0, w - 1, h - 1);
}

void TInfoPanel::drawContainerLines(QPainter& p)
{
    const int w = width(), h = height();
    p.setPen(zuQColor(m_lineColor));
    if (m_lineTop) p.drawLine(0, 0, w - 1, 0);
    // The lines end above the container border: at height 120 and border 5 the bottom line is at y
    // = 114, and the 5 rows below it stay free as the gap to the next section.
    if (m_lineBottom) p.drawLine(0, h - m_containerBorder - 1, w - 1, h - m_containerBorder - 1);
    if (m_lineLeft) p.drawLine(0, 0, 0, h - m_containerBorder - 1);
    if (m_lineRight) p.drawLine(w - 1, 0, w - 1, h - m_containerBorder - 1);
}

QRect TInfoPanel::GetBorderLineRect() const
{
    // The inset of the frame: with a border of 5 the inner line lies at 5, the middle one at 2 and
    // the outer one at 0.
    const int ein = m_borderLineSide == bls_Inner ? m_borderWidth : m_borderLineSide == bls_Middle ? m_borderWidth / 2 : 0;
    return flaeche(ein, ein, width() - ein, height() - ein);
}

// Fills the whole surface with the base colour, then lets the painter for the type draw over it.
// Frame lines come last so that no gradient covers them; title, container and section boxes draw
// their own, because their lines depend on the bar or the container border.
void TInfoPanel::paintPanel(QPainter& p)
{
    const QRect ganz = rect();
    QRect r = ganz.adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    p.fillRect(ganz, zuQColor(m_color));

    switch (m_panelTyp) {
    case ptUnKnown:
        p.setPen(zuQColor(m_fontColor));
        p.setFont(font());
        p.drawText(QPoint(10, 10 + QFontMetrics(font()).ascent()), QStringLiteral("Bitte PanelTyp festlegen (Menü)"));
        return;
    case ptStaticPanel:
    case ptSubPanel:
    case ptWindowFooterPanel:
        PaintStatic(p, r);
        drawFrameLines(p);
        return;
    case ptBorderPanel:
    case ptSplitterPanel:
    case ptFramePanel:
        PaintStatic(p, r);
        if (m_lineTop && m_lineBottom && m_lineLeft && m_lineRight) {
            p.setPen(zuQColor(m_lineColor));
            p.setBrush(Qt::NoBrush);
            // drawRect with a one-pixel pen reaches one pixel beyond the given width and height,
            // hence the reduction.
            p.drawRect(GetBorderLineRect().adjusted(0, 0, -1, -1));
        } else {
            drawFrameLines(p);
        }
        return;
    case ptTextBoxPanel:
        PaintTextBox(p, r);
        drawFrameLines(p);
        return;
    case ptDynamicPanel:
        if (m_panelStatus == psCollapsed)
            PaintDynamicFolded(p, r);
        else
            PaintStatic(p, r);
        drawFrameLines(p);
        return;
    case ptHeadLinePanel:
        PaintHeadLine(p);
        drawFrameLines(p);
        return;
    case ptButtonPanel:
        PaintButton(p);
        drawFrameLines(p);
        return;
    case ptTitlePanel:
        PaintTitle(p, r);
        return;
    case ptContainerBoxPanel:
        PaintContainerBox(p);
        return;
    case ptSectionBoxPanel:
        PaintSectionBox(p, r);
        return;
    case ptContextHelpPanel:
        PaintContextHelp(p, r);
        drawFrameLines(p);
        return;
    }
}

void TInfoPanel::DrawTitleAt(QPainter& p, int x, int y)
{
    if (m_title.isEmpty())
        return;
    const QFont f = m_titleFont.qfont();
    p.setFont(f);
    p.setPen(zuQColor(m_titleFont.color));
    // y means the top of the text, while drawText with a point expects the baseline, so the ascent
    // is added.
    p.drawText(QPoint(x, y + QFontMetrics(f).ascent()), m_title);
}

void TInfoPanel::DrawCaptionBlock(QPainter& p, QRect r)
{
    p.setFont(font());
    p.setPen(zuQColor(m_fontColor));
    const int h = QFontMetrics(font()).height();
    if (!m_wordWrap) {
        r.setLeft(r.left() + m_offsetTextLeft);
        // Centres one text line: top 1, height 78 and font height 13 give (1 + 1 + 78 - 13) / 2 =
        // 33.
        const int top = (r.top() + r.top() + r.height() - h) / 2;
        r = QRect(r.left(), top, r.width(), h);
        p.drawText(r, textFlags(true), m_caption);
    } else {
        const QRect block(QPoint(r.left() + m_offsetTextLeft, r.top() + m_offsetTextTop + 1),
                          QPoint(r.right() - m_offsetTextRight, r.bottom() - (m_offsetTextBottom + 1)));
        p.drawText(block, textFlags(false), m_caption);
    }
}

// Draws from back to front: gradient, side title, title, caption, pictures. With a mirrored
// gradient the side title goes without its strip, which would cover the gradient.
void TInfoPanel::PaintStatic(QPainter& p, QRect r)
{
    if (sectionFarbe() && m_gradientMirrow) {
        DrawMirrorGradient(p, m_gradientOrientation, height());
        DrawSideTitle(p, false);
    } else {
        DrawSideTitle(p, true);
    }
    const QRect hilfe = GetHelpIconRect();
    DrawTitleAt(p, m_offsetTextLeft, m_offsetTitleTop);
    DrawCaptionBlock(p, r);
    if (m_leftBitmapVisible && !m_leftBitmap.isNull())
        p.drawPixmap(m_leftBitmapLeft, m_leftBitmapTop, m_leftBitmap);
    DrawHelpImage(p, hilfe.left(), hilfe.top());
}

void TInfoPanel::PaintTextBox(QPainter& p, QRect r)
{
    DrawSideTitle(p, true);
    DrawTitleAt(p, m_offsetTextLeft, m_offsetTitleTop);
    DrawCaptionBlock(p, r);
}

void TInfoPanel::PaintDynamicFolded(QPainter& p, QRect r)
{
    if (sectionFarbe() && m_gradientMirrow)
        DrawMirrorGradient(p, m_gradientOrientation, height());
    else
        DrawSideTitleGradient(p);
    const QRect hilfe = GetHelpIconRect();
    const int l = r.left();
    r.setLeft(l + m_offsetTextLeft);
    r.setTop(5);
    // The room for the text, with 30 pixels kept back for the link. At width 400, border 1 and
    // offsets 35 and 50 the text starts at 36 and a is 399 - 35 - 1 - 50 - 30 = 283. The link then
    // starts at 36 + 283 + 10 = 329, left of the help icon at 370.
    const int a = r.x() + r.width() - m_offsetTextLeft - l - m_offsetTextRight - 30;
    // The folded line is drawn in the surface's own font, not the panel's.
    const QFont f = QApplication::font();
    p.setFont(f);
    p.setPen(zuQColor(m_fontColor));
    const QFontMetrics fm(f);
    const QString zeile = TruncateWithEllipsis(fm, a, m_caption);
    p.drawText(r, textFlags(true), zeile);
    if (m_textTruncated) {
        const QString lesen = TranslateText(QStringLiteral("lesen"));
        const int links = r.left() + a + 10;
        // mouseMoveEvent tests this rectangle, so it must match the place where the word is drawn.
        m_readLinkRect = QRect(QPoint(links, r.top()), QPoint(links + fm.horizontalAdvance(lesen), r.y() + r.height()));
        QFont unterstrichen = f;
        unterstrichen.setUnderline(true);
        p.setFont(unterstrichen);
        p.setPen(zuQColor(0x6B563A));
        p.drawText(flaeche(m_readLinkRect.left(), m_readLinkRect.top(), m_readLinkRect.right(), m_readLinkRect.bottom()),
                   textFlags(true), lesen);
        p.setFont(f);
    }
    if (m_leftBitmapVisible && !m_leftBitmapCollapsed.isNull())
        p.drawPixmap(m_leftBitmapCollapsedLeft, m_leftBitmapCollapsedTop, m_leftBitmapCollapsed);
    DrawHelpImageSmall(p, hilfe.left(), hilfe.top());
}

void TInfoPanel::DrawTitleByLayout(QPainter& p, int bandHeight)
{
    if (m_title.isEmpty())
        return;
    const QFont f = m_titleFont.qfont();
    const int hoehe = QFontMetrics(f).height();
    // Top layout is the starting value. Centred in a band of 20 with a font height of 13 gives 10
    // - 6 = 4, or 3 in a section box.
    int y = m_offsetTitleTop;
    if (m_layout == tlCenter)
        y = bandHeight / 2 - hoehe / 2 - (m_panelTyp == ptSectionBoxPanel ? 1 : 0);
    else if (m_layout == tlBottom)
        y = bandHeight - m_offsetTitleBottom - hoehe;
    DrawTitleAt(p, m_offsetTextLeft, y);
}

void TInfoPanel::PaintHeadLine(QPainter& p)
{
    p.fillRect(flaeche(1, 1, width() - 1, height()), zuQColor(m_color));
    DrawSectionBoxBackground(p, m_gradientOrientation, height());
    DrawTitleByLayout(p, height());
}

void TInfoPanel::PaintButton(QPainter& p)
{
    p.fillRect(flaeche(1, 1, width() - 1, height()), zuQColor(m_color));
    const QRect hilfe = GetHelpIconRect();
    DrawSectionBoxBackground(p, m_gradientOrientation, height());
    DrawTitleByLayout(p, height());
    DrawHelpImage(p, hilfe.left(), hilfe.top());
}

void TInfoPanel::PaintTitle(QPainter& p, const QRect& r)
{
    const int h = m_heightTitlePanel;
    const int s = m_inplaceBarSize;
    const int rr = r.x() + r.width(), rb = r.y() + r.height();
    p.fillRect(flaeche(1, 1, width() - 1, h), zuQColor(m_sectionBoxColor[0]));
    // A bar is drawn only with an orientation, a colour and a size. ClientRect looks at
    // orientation and size alone, so a bar without colour still keeps its space free.
    const bool leiste = m_inplaceBarOrientation != ibo_None && m_inplaceBarColor != clNone && s > 0;
    if (leiste) {
        QRect balken;
        switch (m_inplaceBarOrientation) {
        case ibo_Left: balken = flaeche(0, r.top() + h, s, rb); break;
        case ibo_Right: balken = flaeche(rr - s, r.top() + h, rr, rb); break;
        case ibo_Top: balken = flaeche(0, r.top() + h, rr, r.top() + h + s); break;
        case ibo_Bottom: balken = flaeche(0, rb - s, rr, rb); break;
        default: break;
        }
        p.fillRect(balken, zuQColor(m_inplaceBarColor));
    }
    DrawSectionBoxBackground(p, m_gradientOrientation, h);
    DrawTitleByLayout(p, h);
    drawFrameLines(p);
    const int w = width(), hh = height();
    p.setPen(zuQColor(m_lineColor));
    if (leiste && m_inplaceBarShowLine) {
        switch (m_inplaceBarOrientation) {
        case ibo_Left: p.drawLine(s, h, s, hh - 1); break;
        case ibo_Right: p.drawLine(w - s - 1, h, w - s - 1, hh - 1); break;
        case ibo_Top: p.drawLine(0, h + s, w - 1, h + s); break;
        case ibo_Bottom: p.drawLine(0, hh - s - 1, w - 1, hh - s - 1); break;
        default: break;
        }
    }
    // Drawn last and at the exact pixel that ClientRect leaves free between the title and the
    // children.
    p.drawLine(0, h, w - 1, h);
}

void TInfoPanel::PaintContainerBox(QPainter& p)
{
    DrawSideTitle(p, true);
    if (m_panelStatus == psCollapsed && m_moveBox) {
        const TInfoPanelRes& res = InfoPanelResInstance();
        // The arrow points the way the box will open, so it depends on the side it is attached to.
        // Other alignments show none.
        const QPixmap* bild = m_align == TAlign::alLeft ? &res.ContainerOpen
                              : m_align == TAlign::alRight ? &res.ContainerClose : nullptr;
        if (bild && !bild->isNull()) {
            p.drawPixmap(m_openIconRect.topLeft(), *bild);
            // The top-left corner stays where it is; only the size follows the picture.
            m_openIconRect.setRight(m_openIconRect.left() + bild->width());
            m_openIconRect.setBottom(m_openIconRect.top() + bild->height());
        }
    }
    drawContainerLines(p);
    p.setPen(zuQColor(m_color));
    p.drawLine(1, m_heightTitlePanel, width() - 2, m_heightTitlePanel);
}

void TInfoPanel::PaintSectionBox(QPainter& p, QRect r)
{
    // Leaves the container border at the bottom in the panel's own colour, which makes the gap
    // between stacked sections visible.
    p.fillRect(flaeche(1, 1, width() - 1, height() - m_containerBorder - 1), zuQColor(m_sectionBoxColor[0]));
    DrawSectionBoxBackground(p, m_gradientOrientation, m_heightTitlePanel);
    DrawTitleByLayout(p, m_heightTitlePanel);
    auto* eltern = qobject_cast<TInfoPanel*>(parentWidget());
    if (m_showCloseIcon && eltern) {
        const TInfoPanelRes& res = InfoPanelResInstance();
        // The same two pictures as in PaintContainerBox with their roles exchanged, since this
        // icon folds the box and that one unfolds it.
        const QPixmap* bild = eltern->Align() == TAlign::alLeft ? &res.ContainerClose
                              : eltern->Align() == TAlign::alRight ? &res.ContainerOpen : nullptr;
        if (bild && !bild->isNull()) {
            const int x = width() - bild->width() - 3;
            const int y = m_heightTitlePanel / 2 - bild->height() / 2;
            p.drawPixmap(x, y, *bild);
            // Click tests this rectangle, so moving the icon here moves its hit area too.
            m_closeIconRect = QRect(QPoint(x, y), QPoint(x + bild->width(), y + bild->height()));
        }
    }
    if (!m_wordWrap) {
        r.setLeft(r.left() + m_offsetTextLeft);
        // A fixed strip of 12 pixels, centred in the height. This branch uses the title colour,
        // whereas DrawCaptionBlock uses the font colour.
        const QRect band(r.left(), r.top() + (r.height() - 12) / 2, r.width(), 12);
        p.setPen(zuQColor(m_titleFont.color));
        p.drawText(band, textFlags(true), m_caption);
    } else {
        DrawCaptionBlock(p, r);
    }
    drawContainerLines(p);
    p.setPen(zuQColor(m_lineColor));
    p.drawLine(1, m_heightTitlePanel, width() - 2, m_heightTitlePanel);
}

void TInfoPanel::PaintContextHelp(QPainter& p, const QRect& r)
{
    if (m_standardImageSmall.isNull())
        return;
    p.drawPixmap(r.width() / 2 - m_standardImageSmall.width() / 2, r.height() / 2 - m_standardImageSmall.height() / 2,
                 m_standardImageSmall);
}

void TInfoPanel::DrawSideTitleGradient(QPainter& p)
{
    if (!m_gradient)
        return;
    // The strip is as wide as one line of the painter's current font plus the offset on both
    // sides, so DrawSideTitle sets its font before calling this. A font height of 17 and an offset
    // of 5 give 27, and a horizontal gradient adds its own width: 177 with 150.
    const int s = QFontMetrics(p.font()).height() + 2 * m_sideTitleOffsetLeft;
    QRect streifen = flaeche(0, 0, s, height());
    if (m_gradientOrientation == goHorizontal)
        streifen = flaeche(0, 0, s + m_gradientWidth, height());
    else if (m_gradientOrientation == goVertical)
        streifen = flaeche(0, 0, width(), (height() / 3) * 2);
    // Runs from the side title colour to the base colour, so the strip ends without a visible
    // edge.
    DrawGradient(p, m_sideTitleColor, m_gradientOrientation, streifen, m_color);
}

// The side title runs bottom to top at SideTitleOffsetLeft, centred in height;
// its point size is taken as the pixel height. With mitStreifen the gradient
// strip is drawn behind it (not for an unfolded container or a mirrored panel).
void TInfoPanel::DrawSideTitle(QPainter& p, bool mitStreifen)
{
    // This also leaves out the side title itself, so an unfolded container shows only its
    // sections.
    if (mitStreifen && m_panelTyp == ptContainerBoxPanel && !(m_panelStatus == psCollapsed && m_moveBox))
        return;
    // Put back at the end, because the painter goes on drawing with it.
    const QFont alt = p.font();
    QFont f(m_sideTitleFont.name);
    f.setPixelSize(std::max(1, m_sideTitleFont.size));
    f.setWeight(m_sideTitleFont.bold ? QFont::ExtraBold : QFont::Normal);
    f.setItalic(m_sideTitleFont.italic);
    f.setUnderline(m_sideTitleFont.underline);
    f.setStrikeOut(m_sideTitleFont.strikeOut);
    f.setStyleStrategy(QFont::PreferQuality);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int w = fm.horizontalAdvance(m_sideTitle);
    if (mitStreifen)
        DrawSideTitleGradient(p);
    if (!m_sideTitle.isEmpty()) {
        p.save();
        p.setPen(zuQColor(m_sideTitleFont.color));
        // After the turn by -90 degrees the text runs upwards from this point. At height 80 and a
        // text width of 40 it starts at y = 60 and ends at y = 20, centred. save and restore keep
        // the turn away from later drawing.
        p.translate(m_sideTitleOffsetLeft, height() / 2 + w / 2);
        p.rotate(-90);
        p.drawText(QPoint(0, fm.ascent()), m_sideTitle);
        p.restore();
    }
    p.setFont(alt);
}

void TInfoPanel::DrawMirrorGradient(QPainter& p, TGradientOrientation o, int bottom)
{
    const int w = width();
    if (!m_gradient) {
        // Without a gradient the surface gets a single flat colour, chosen by panel type.
        const TColor c = m_panelTyp == ptHeadLinePanel ? m_color
                         : m_panelTyp == ptSectionBoxPanel ? m_sectionBoxColor[2] : m_sectionBoxColor[0];
        p.fillRect(flaeche(0, 0, w, bottom - 1), zuQColor(c));
        return;
    }
    const TColor c2 = m_sectionBoxColor[1], c3 = m_sectionBoxColor[2];
    // Despite the method's name, this plain run from the second to the third colour is used when
    // mirroring is off; DrawSectionBoxBackground calls here in both cases.
    if (!m_gradientMirrow) {
        DrawGradient(p, c2, o, flaeche(0, 0, w, bottom), c3);
        return;
    }
    if (o == goVertical) {
        // The first half takes the odd pixel: 45 gives 23 and 22. Both halves meet exactly at teil
        // with the second colour, so the middle shows no seam.
        const int teil = bottom - bottom / 2;
        DrawGradient(p, c3, o, flaeche(0, 0, w, teil), c2);
        DrawGradient(p, c2, o, flaeche(0, teil, w, bottom), c3);
    } else if (o == goHorizontal) {
        const int teil = w - w / 2;
        DrawGradient(p, c3, o, flaeche(0, 0, teil, bottom), c2);
        DrawGradient(p, c2, o, flaeche(teil, 0, w, bottom), c3);
    }
}

void TInfoPanel::DrawSectionBoxBackground(QPainter& p, TGradientOrientation o, int bottom)
{
    // With section colours set, DrawMirrorGradient does all the work, including the flat fill.
    if (sectionFarbe()) {
        DrawMirrorGradient(p, o, bottom);
        return;
    }
    if (m_gradient)
        DrawGradient(p, m_sectionBoxColor[1], o, flaeche(0, 1, width(), bottom), m_sectionBoxColor[2]);
    else
        p.fillRect(flaeche(0, 1, width(), bottom - 1),
                   zuQColor(m_panelTyp == ptSectionBoxPanel ? m_sectionBoxColor[2] : m_sectionBoxColor[0]));
}

void TInfoPanel::DrawHelpImage(QPainter& p, int x, int y)
{
    if (!m_showStandardImage)
        return;
    // The order of preference is a picture from the image list, then the panel's own, then the
    // built-in one. If none exists, nothing is drawn.
    if (m_imageList && m_imageListIndex >= 0)
        m_imageList->draw(p, x, y, m_imageListIndex, true);
    else if (!m_standardImage.isNull())
        p.drawPixmap(x, y, m_standardImage);
    else if (!InfoPanelResInstance().HelpLarge.isNull())
        p.drawPixmap(x, y, InfoPanelResInstance().HelpLarge);
}

void TInfoPanel::DrawHelpImageSmall(QPainter& p, int x, int y)
{
    if (!m_showStandardImage)
        return;
    // The small picture has no image list stage: the panel's own comes first, then the built-in
    // one.
    if (!m_standardImageSmall.isNull())
        p.drawPixmap(x, y, m_standardImageSmall);
    else if (!InfoPanelResInstance().HelpSmall.isNull())
        p.drawPixmap(x, y, InfoPanelResInstance().HelpSmall);
}

} // namespace zv
