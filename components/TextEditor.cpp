/*
 * Runs a rich-text editor dialog on a text control, a database field or a file. The bearbeiten()
 * and dateiBearbeiten() calls set up the target members, then ausfuehren() shows the window;
 * speichernUndSchliessen() reads those members to choose where the text goes and sets
 * m_gespeichert, which decides the result. aufbauen() has to create widgets and actions before the
 * display methods touch them. Text is held as HTML with its pictures inside, word processor
 * formats pass through LibreOffice and a temporary folder, and printing and PDF export share the
 * page set-up in m_seite.
 */
#include "components/TextEditor.h"

#include "components/KeyWords.h"
#include "components/Rechtschreibung.h"

#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/ui/FeldBindung.h"
#include "platform/LibreOffice.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zv::components {

namespace {

// Name given to each print job, both before the print dialog opens and when the pages are
// produced.
const QString kJobName = QStringLiteral("Vorlagen");

// Largest image that is embedded; larger files make the stored text unwieldy.
constexpr qint64 kBildHoechstens = 8 * 1024 * 1024;

// Formats that only LibreOffice reads and writes for us.
bool ueberLibreOffice(const QString& suffix)
{
    // Expects the suffix in lower case and without its dot. "odt" is not in this list because
    // QTextDocumentWriter writes it without help; laden() tests for it separately, since reading
    // it does need LibreOffice.
    return suffix == QLatin1String("rtf") || suffix == QLatin1String("doc") || suffix == QLatin1String("docx");
}

// Converts a file with LibreOffice headless (`ziel` as for --convert-to)
// into the temporary folder `ordner`, whose profile folder it uses too, so
// that a running LibreOffice of the user is not disturbed. Returns the new
// file, empty on failure.
QString mitLibreOfficeUmwandeln(QWidget* fenster, const QString& datei, const QString& ziel, const QString& ordner)
{
    // Looked up before the window is touched, so that a missing LibreOffice returns at once with
    // nothing to restore.
    const QString programm = libreOfficeFinden();
    if (programm.isEmpty())
        return {};
    // The event loop runs while LibreOffice works: the window takes no input meanwhile.
    const bool warAn = fenster->isEnabled();
    // The earlier state is kept in warAn, so a window that was already disabled stays disabled
    // afterwards.
    fenster->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard undoes cursor and window state on each way out, including an exception. Override
    // cursors are stacked in Qt, so every set needs exactly one restore.
    const auto zurueck = qScopeGuard([fenster, warAn] {
        QGuiApplication::restoreOverrideCursor();
        fenster->setEnabled(warAn);
    });
    // Profile and output are subfolders of `ordner`. The returned file lies in there as well, so
    // the caller has to keep its temporary folder alive until it has read the result.
    return libreOfficeUmwandeln(programm, QDir(ordner).filePath(QStringLiteral("profil")), datei, ziel,
                                QDir(ordner).filePath(QStringLiteral("aus")));
}

} // namespace

// The editing control: images embedded as "data:" addresses are decoded here,
// so that a stored text carries its pictures with it.
class TextEditorFeld : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

protected:
    // Qt calls this when the document meets an image name it has no resource for, for example
    // after setHtml() on a stored text. Pictures added by bildEinfuegen() are registered directly
    // and need no decoding in that session.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String("data")) {
            const QString text = name.toString();
            // The part before the first comma has to end in ";base64", as in
            // "data:image/png;base64,"; what follows the comma is the picture. Other data
            // addresses and undecodable content give an empty value and are not passed on to the
            // base class.
            const qsizetype komma = text.indexOf(QLatin1Char(','));
            if (komma > 0 && text.left(komma).endsWith(QLatin1String(";base64"))) {
                QImage bild;
                if (bild.loadFromData(QByteArray::fromBase64(text.mid(komma + 1).toLatin1())))
                    return bild;
            }
            return {};
        }
        return QTextEdit::loadResource(type, name);
    }

    // A wrong word under the mouse offers the dictionary's suggestions first.
    void contextMenuEvent(QContextMenuEvent* ereignis) override
    {
        // The menu is handed over to the caller, so the unique_ptr deletes it after exec()
        // returns, together with the actions that have it as parent.
        std::unique_ptr<QMenu> menue(createStandardContextMenu(ereignis->pos()));
        Rechtschreibung& pruefer = Rechtschreibung::standard();
        const QTextCursor hier = cursorForPosition(ereignis->pos());
        const QTextBlock block = hier.block();
        for (const WortStelle& w : woerter(block.text())) {
            // Word positions count from the start of the block, cursor positions from the start of
            // the document. With a block at 100 and a word at 4 of length 5, the range is 104 to
            // 109, and both ends count as inside, so a click just behind the last letter still
            // finds the word.
            const int start = block.position() + int(w.start);
            const QString wort = block.text().mid(w.start, w.laenge);
            if (hier.position() < start || hier.position() > start + int(w.laenge) || pruefer.richtig(wort))
                continue;
            // New entries go in front of the former first action, which keeps them in the order
            // they are added: suggestions, ignore entry, separator. With an empty menu this is
            // null, and insertAction() then appends.
            QAction* erste = menue->actions().value(0);
            QTextCursor stelle(document());
            stelle.setPosition(start);
            stelle.setPosition(start + int(w.laenge), QTextCursor::KeepAnchor);
            const QStringList vorschlaege = pruefer.vorschlaege(wort).mid(0, 8);
            for (const QString& v : vorschlaege) {
                auto* a = new QAction(v, menue.get());
                // The lambda keeps its own cursor with the word selected, so insertText() replaces
                // that word wherever the visible cursor stands. It is mutable because inserting
                // changes the captured cursor.
                connect(a, &QAction::triggered, this, [stelle, v]() mutable { stelle.insertText(v); });
                menue->insertAction(erste, a);
            }
            if (vorschlaege.isEmpty()) {
                auto* a = new QAction(QStringLiteral("(keine Vorschläge)"), menue.get());
                a->setEnabled(false);
                menue->insertAction(erste, a);
            }
            auto* ignorieren = new QAction(QStringLiteral("Alle ignorieren"), menue.get());
            // The highlighter is found as a child of the document, where its constructor puts it.
            // Without the rehighlight, the word's other occurrences would stay underlined until
            // their blocks change. No highlighter exists when there is no dictionary, hence the
            // test.
            connect(ignorieren, &QAction::triggered, this, [this, wort] {
                Rechtschreibung::standard().ignorieren(wort);
                if (auto* markierer = document()->findChild<RechtschreibMarkierer*>())
                    markierer->rehighlight();
            });
            menue->insertAction(erste, ignorieren);
            menue->insertSeparator(erste);
            break;
        }
        menue->exec(ereignis->globalPos());
    }
};

// Ruler in centimetres above the text, aligned with the text's left edge.
class TextEditorLineal : public QWidget
{
public:
    explicit TextEditorLineal(QTextEdit* text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        setFixedHeight(fontMetrics().height() + 8);
        setObjectName(QStringLiteral("Lineal"));
        // The ruler depends on the scroll position but is a separate widget, so it has to repaint
        // itself whenever the text moves sideways.
        connect(text->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, height() - 1, width(), height() - 1);
        p.setPen(palette().color(QPalette::Text));
        // At 96 dots per inch this gives about 37.8 pixels per centimetre.
        const double proCm = logicalDpiX() / 2.54;
        // Zero of the ruler in its own coordinates. This works because text and ruler lie in the
        // same layout with no side margins, so both start at the same x. Scrolling 50 pixels to
        // the right moves the zero mark 50 pixels to the left.
        const double start = m_text->geometry().x() + m_text->viewport()->x() + m_text->document()->documentMargin() -
                             m_text->horizontalScrollBar()->value();
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        p.setFont(f);
        const int h = height();
        // Counts half centimetres: step 3 is 1.5 cm and gets a short line, step 4 is 2 cm and gets
        // a long line with the number 2. The only exit is the right edge; marks left of the widget
        // are skipped, not ended on, because later ones may be visible. Zero has a line but no
        // number.
        for (int halb = 0;; ++halb) {
            const double x = start + halb * proCm / 2.0;
            if (x > width())
                break;
            if (x < 0)
                continue;
            if (halb % 2 == 0) {
                p.drawLine(QPointF(x, h - 6), QPointF(x, h - 1));
                if (halb > 0)
                    p.drawText(QRectF(x - 15, 1, 30, h - 7), Qt::AlignHCenter | Qt::AlignTop, QString::number(halb / 2));
            } else {
                p.drawLine(QPointF(x, h - 3), QPointF(x, h - 1));
            }
        }
    }

private:
    QTextEdit* m_text;
};

// The page set-up starts with the standard page and then belongs to this window. Widgets are built
// before the size is set, and the window goes to the top left of the free area of the parent's
// screen, or of the primary screen when there is no parent.
TFTextEditor::TFTextEditor(const QString& beschriftung, QWidget* parent, QSize groesse)
    : QDialog(parent)
    , m_seite(standardSeite())
{
    setObjectName(QStringLiteral("TFTextEditor"));
    setWindowTitle(beschriftung);
    aufbauen();
    resize(groesse);
    QScreen* bildschirm = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (bildschirm)
        move(bildschirm->availableGeometry().topLeft());
    else
        move(0, 0);
}

TFTextEditor::~TFTextEditor() = default;

QTextEdit* TFTextEditor::textFeld() const
{
    return m_text;
}

// The order matters: menuesAufbauen() needs the layout, m_text and m_werkzeuge, and
// formatLeisteAufbauen() needs the actions that menuesAufbauen() creates. Signals are connected
// once all widgets exist, because statusZeigen() and formatZeigen() write to the label, the
// actions and the combo boxes; both then run once by hand to show the first state.
void TFTextEditor::aufbauen()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_text = new TextEditorFeld(this);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setAcceptRichText(true);
    // Tab inserts a tab character into the text instead of moving to the next widget.
    m_text->setTabChangesFocus(false);

    m_werkzeuge = new QToolBar(QStringLiteral("Werkzeuge"), this);
    m_werkzeuge->setObjectName(QStringLiteral("Werkzeugleiste"));
    m_werkzeuge->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_format = new QToolBar(QStringLiteral("Format"), this);
    m_format->setObjectName(QStringLiteral("Formatleiste"));
    m_format->setToolButtonStyle(Qt::ToolButtonTextOnly);

    menuesAufbauen();
    formatLeisteAufbauen(m_format);

    m_lineal = new TextEditorLineal(m_text, this);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("Statusleiste"));
    m_status->setSizeGripEnabled(false);
    m_statusText = new QLabel(m_status);
    m_status->addWidget(m_statusText, 1);

    layout->addWidget(m_werkzeuge);
    layout->addWidget(m_format);
    layout->addWidget(m_lineal);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_status);

    // The first call to standard() loads the dictionary, so the first editor opened pays for it.
    // The document becomes the highlighter's parent and deletes it; the spell check also finds it
    // there by type.
    if (Rechtschreibung::standard().verfuegbar())
        new RechtschreibMarkierer(m_text->document(), Rechtschreibung::standard());

    connect(m_text, &QTextEdit::cursorPositionChanged, this, &TFTextEditor::statusZeigen);
    connect(m_text->document(), &QTextDocument::modificationChanged, this, &TFTextEditor::statusZeigen);
    connect(m_text, &QTextEdit::currentCharFormatChanged, this, &TFTextEditor::formatZeigen);
    statusZeigen();
    formatZeigen();
    m_text->setFocus();
}

// Builds the menus and reuses some of their actions in the toolbar. Since it is the same QAction
// in both places, shortcut, enabled state and check mark stay in step without further code.
void TFTextEditor::menuesAufbauen()
{
    auto* leiste = new QMenuBar(this);
    layout()->setMenuBar(leiste);
    QTextEdit* t = m_text;

    QMenu* datei = leiste->addMenu(QStringLiteral("&Datei"));
    QAction* oeffnen = datei->addAction(QStringLiteral("Ö&ffnen..."), this, &TFTextEditor::oeffnenFragen);
    oeffnen->setShortcut(QKeySequence::Open);
    m_aktSpeichernSchliessen =
        datei->addAction(QStringLiteral("&Speichern und schließen"), this, &TFTextEditor::speichernUndSchliessen);
    m_aktSpeichernSchliessen->setShortcut(QKeySequence::Save);
    m_aktSpeichernSchliessen->setObjectName(QStringLiteral("aktSpeichernSchliessen"));
    datei->addAction(QStringLiteral("Speichern &unter..."), this, &TFTextEditor::speichernUnterFragen);
    datei->addSeparator();
    QAction* drucken = datei->addAction(QStringLiteral("&Drucken..."), this, &TFTextEditor::druckenFragen);
    drucken->setShortcut(QKeySequence::Print);
    datei->addAction(QStringLiteral("Seite &einrichten..."), this, &TFTextEditor::seiteEinrichtenFragen);
    datei->addSeparator();
    // Goes through reject(), so m_gespeichert stays false and the caller learns that nothing was
    // saved.
    datei->addAction(QStringLiteral("Schließen &ohne Speichern"), this, &QDialog::reject);

    QMenu* bearbeiten = leiste->addMenu(QStringLiteral("&Bearbeiten"));
    QAction* rueck = bearbeiten->addAction(QStringLiteral("&Rückgängig"), t, &QTextEdit::undo);
    rueck->setShortcut(QKeySequence::Undo);
    QAction* wieder = bearbeiten->addAction(QStringLiteral("&Wiederholen"), t, &QTextEdit::redo);
    wieder->setShortcut(QKeySequence::Redo);
    bearbeiten->addSeparator();
    bearbeiten->addAction(QStringLiteral("&Ausschneiden"), t, &QTextEdit::cut)->setShortcut(QKeySequence::Cut);
    bearbeiten->addAction(QStringLiteral("&Kopieren"), t, &QTextEdit::copy)->setShortcut(QKeySequence::Copy);
    bearbeiten->addAction(QStringLiteral("&Einfügen"), t, &QTextEdit::paste)->setShortcut(QKeySequence::Paste);
    bearbeiten->addAction(QStringLiteral("Alles &markieren"), t, &QTextEdit::selectAll);
    bearbeiten->addSeparator();
    QAction* suchen = bearbeiten->addAction(QStringLiteral("&Suchen..."), this, [this] { suchenDialog(false); });
    suchen->setShortcut(QKeySequence::Find);
    QAction* ersetzen = bearbeiten->addAction(QStringLiteral("Ers&etzen..."), this, [this] { suchenDialog(true); });
    ersetzen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));

    QMenu* einf = leiste->addMenu(QStringLiteral("&Einfügen"));
    QAction* bild = einf->addAction(QStringLiteral("&Bild..."), this, &TFTextEditor::bildFragen);

    QMenu* format = leiste->addMenu(QStringLiteral("F&ormat"));
    // The trigger passes the new check state, and zeichenFormat() applies just this one property.
    // The shown state follows the cursor through formatZeigen().
    m_aktFett = format->addAction(QStringLiteral("&Fett"), this, [this](bool an) {
        zeichenFormat([an](QTextCharFormat& f) { f.setFontWeight(an ? QFont::Bold : QFont::Normal); });
    });
    m_aktFett->setCheckable(true);
    m_aktFett->setShortcut(QKeySequence::Bold);
    m_aktKursiv = format->addAction(QStringLiteral("&Kursiv"), this, [this](bool an) {
        zeichenFormat([an](QTextCharFormat& f) { f.setFontItalic(an); });
    });
    m_aktKursiv->setCheckable(true);
    m_aktKursiv->setShortcut(QKeySequence::Italic);
    m_aktUnterstrichen = format->addAction(QStringLiteral("&Unterstrichen"), this, [this](bool an) {
        zeichenFormat([an](QTextCharFormat& f) { f.setFontUnderline(an); });
    });
    m_aktUnterstrichen->setCheckable(true);
    m_aktUnterstrichen->setShortcut(QKeySequence::Underline);
    format->addAction(QStringLiteral("Schrift&farbe..."), this, [this] {
        const QColor farbe = QColorDialog::getColor(m_text->textColor(), this, QStringLiteral("Schriftfarbe"));
        // A cancelled colour dialog returns an invalid colour, which must leave the text as it is.
        if (farbe.isValid())
            zeichenFormat([farbe](QTextCharFormat& f) { f.setForeground(farbe); });
    });
    format->addSeparator();
    auto* ausrichtung = new QActionGroup(this);
    // AlignAbsolute ties left and right to the real sides; without it Qt swaps them in
    // right-to-left paragraphs.
    const std::pair<QString, Qt::Alignment> arten[] = {
        {QStringLiteral("&Linksbündig"), Qt::AlignLeft | Qt::AlignAbsolute},
        {QStringLiteral("&Zentriert"), Qt::AlignHCenter},
        {QStringLiteral("&Rechtsbündig"), Qt::AlignRight | Qt::AlignAbsolute},
        {QStringLiteral("&Blocksatz"), Qt::AlignJustify},
    };
    for (const auto& [name, art] : arten) {
        // The lambda gets its own copy of the alignment, because it runs long after this local
        // array is gone.
        QAction* a = format->addAction(name, t, [t, art = art] { t->setAlignment(art); });
        a->setCheckable(true);
        ausrichtung->addAction(a);
    }
    format->addSeparator();
    format->addAction(QStringLiteral("&Aufzählung"), this, [t] {
        QTextCursor c = t->textCursor();
        if (QTextList* liste = c.currentList()) {
            QTextBlockFormat bf = c.blockFormat();
            liste->remove(c.block());
            bf.setIndent(0);
            c.setBlockFormat(bf);
        } else {
            c.createList(QTextListFormat::ListDisc);
        }
    });

    QMenu* extras = leiste->addMenu(QStringLiteral("E&xtras"));
    QAction* pruefen =
        extras->addAction(QStringLiteral("&Rechtschreibung prüfen..."), this, &TFTextEditor::rechtschreibungPruefen);
    pruefen->setShortcut(QKeySequence(Qt::Key_F7));

    m_werkzeuge->addAction(oeffnen);
    m_werkzeuge->addAction(m_aktSpeichernSchliessen);
    m_werkzeuge->addAction(drucken);
    m_werkzeuge->addSeparator();
    m_werkzeuge->addAction(rueck);
    m_werkzeuge->addAction(suchen);
    m_werkzeuge->addAction(bild);
}

void TFTextEditor::formatLeisteAufbauen(QToolBar* leiste)
{
    m_schrift = new QFontComboBox(leiste);
    m_schrift->setObjectName(QStringLiteral("Schriftart"));
    // Click focus only: the box can be used with the mouse but is not a stop for the Tab key.
    m_schrift->setFocusPolicy(Qt::ClickFocus);
    leiste->addWidget(m_schrift);
    // textActivated is sent for a choice by the user and not for a change by code, so
    // formatZeigen() can update the box without formatting the text.
    connect(m_schrift, &QFontComboBox::textActivated, this, [this](const QString& name) {
        zeichenFormat([name](QTextCharFormat& f) { f.setFontFamilies({name}); });
    });
    m_groesse = new QComboBox(leiste);
    m_groesse->setObjectName(QStringLiteral("Schriftgroesse"));
    m_groesse->setEditable(true);
    m_groesse->setFocusPolicy(Qt::ClickFocus);
    for (int g : QFontDatabase::standardSizes())
        m_groesse->addItem(QString::number(g));
    leiste->addWidget(m_groesse);
    connect(m_groesse, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double g = text.toDouble(&ok);
        // The box is editable, so its text can be anything. "10.5" is applied, while "abc", "0"
        // and "401" leave the text unchanged.
        if (ok && g > 0 && g <= 400)
            zeichenFormat([g](QTextCharFormat& f) { f.setFontPointSize(g); });
    });
    leiste->addSeparator();
    m_aktFett->setText(QStringLiteral("F"));
    m_aktKursiv->setText(QStringLiteral("K"));
    m_aktUnterstrichen->setText(QStringLiteral("U"));
    m_aktFett->setToolTip(QStringLiteral("Fett"));
    m_aktKursiv->setToolTip(QStringLiteral("Kursiv"));
    m_aktUnterstrichen->setToolTip(QStringLiteral("Unterstrichen"));
    leiste->addAction(m_aktFett);
    leiste->addAction(m_aktKursiv);
    leiste->addAction(m_aktUnterstrichen);
    // The tool button exists only after addAction(), which is why its font is set here. Each of
    // the three letters shows the style it switches.
    if (auto* b = qobject_cast<QToolButton*>(leiste->widgetForAction(m_aktFett))) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    if (auto* b = qobject_cast<QToolButton*>(leiste->widgetForAction(m_aktKursiv))) {
        QFont f = b->font();
        f.setItalic(true);
        b->setFont(f);
    }
    if (auto* b = qobject_cast<QToolButton*>(leiste->widgetForAction(m_aktUnterstrichen))) {
        QFont f = b->font();
        f.setUnderline(true);
        b->setFont(f);
    }
}

// `aendern` fills an empty format, so the merge touches only the properties it sets: making an
// italic word bold leaves it italic. Without a selection the word under the cursor is changed
// through a local cursor copy, and the user sees no selection appear. The second merge sets the
// format for what is typed next.
void TFTextEditor::zeichenFormat(const std::function<void(QTextCharFormat&)>& aendern)
{
    QTextCharFormat f;
    aendern(f);
    QTextCursor c = m_text->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(f);
    m_text->mergeCurrentCharFormat(f);
}

// Brings buttons and boxes in line with the format at the cursor; it shows and does not format.
// The blockers keep these updates from being announced like a choice by the user and end with the
// function.
void TFTextEditor::formatZeigen()
{
    const QTextCharFormat f = m_text->currentCharFormat();
    const QSignalBlocker b1(m_aktFett), b2(m_aktKursiv), b3(m_aktUnterstrichen);
    m_aktFett->setChecked(f.fontWeight() >= QFont::Bold);
    m_aktKursiv->setChecked(f.fontItalic());
    m_aktUnterstrichen->setChecked(f.fontUnderline());
    const QFont schrift = f.font();
    const QSignalBlocker b4(m_schrift), b5(m_groesse);
    m_schrift->setCurrentFont(schrift);
    // A font sized in pixels reports a point size of -1; the control's own font size is shown
    // then. A size of 12 appears as "12", one of 10.5 as "10.5".
    const double g = schrift.pointSizeF() > 0 ? schrift.pointSizeF() : m_text->font().pointSizeF();
    m_groesse->setEditText(QString::number(g));
}

QString TFTextEditor::statusText() const
{
    const QTextCursor c = m_text->textCursor();
    // Both numbers count from 0 in Qt, so an untouched cursor shows "Zeile 1, Spalte 1". The line
    // is the paragraph number: a long paragraph that wraps over three screen lines is still one.
    QString text = QStringLiteral("Zeile %1, Spalte %2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1);
    if (m_text->document()->isModified())
        text += QStringLiteral("   geändert");
    return text;
}

void TFTextEditor::statusZeigen()
{
    m_statusText->setText(statusText());
}

QString TFTextEditor::html() const
{
    return m_text->toHtml();
}

// Takes HTML or plain text and decides by Qt's guess, so line breaks in plain text survive. An
// empty string counts as plain text. Afterwards the text is marked unmodified, because loading is
// no change by the user.
void TFTextEditor::setzeHtml(const QString& html)
{
    if (Qt::mightBeRichText(html))
        m_text->setHtml(html);
    else
        m_text->setPlainText(html);
    m_text->document()->setModified(false);
    m_text->moveCursor(QTextCursor::Start);
}

void TFTextEditor::einfuegenAmCursor(const QString& text)
{
    amCursorEinfuegen(m_text, text);
}

// Adds a button for the caller's own action. The function object is moved into the lambda and
// lives as long as the action; it receives this editor, so it can use the public methods on the
// current text.
QAction* TFTextEditor::knopfHinzufuegen(const QString& text, const QString& hinweis,
                                        std::function<void(TFTextEditor&)> aktion)
{
    m_werkzeuge->addSeparator();
    QAction* a = m_werkzeuge->addAction(text, this, [this, aktion = std::move(aktion)] { aktion(*this); });
    a->setToolTip(hinweis);
    a->setStatusTip(hinweis);
    // Without focus on the button, the text keeps the cursor and selection active while the action
    // works on them.
    if (QWidget* knopf = m_werkzeuge->widgetForAction(a))
        knopf->setFocusPolicy(Qt::NoFocus);
    return a;
}

// The flag is cleared first because the same editor can be run again. The result needs both the
// flag and an accepted dialog; only speichernUndSchliessen() sets the flag, right before it
// accepts.
bool TFTextEditor::ausfuehren()
{
    m_gespeichert = false;
    const int ergebnis = prompts().execDialog(*this);
    return m_gespeichert && ergebnis == QDialog::Accepted;
}

// The control is only borrowed while the dialog runs: m_ziel is set before and cleared after. It
// must outlive this call. With a null control the text already in the editor is kept.
bool TFTextEditor::bearbeiten(QTextEdit* steuerelement)
{
    m_ziel = steuerelement;
    m_aufDatei = false;
    // An empty document still has HTML of its own, so emptiness is tested on the document and an
    // empty string is used instead. Saving does the same in the other direction.
    if (steuerelement)
        setzeHtml(steuerelement->document()->isEmpty() ? QString() : steuerelement->toHtml());
    const bool gespeichert = ausfuehren();
    m_ziel = nullptr;
    return gespeichert;
}

bool TFTextEditor::bearbeiten(db::DataSet* dataSet, const QString& feld)
{
    // An empty data set is refused only while browsing. One that is empty but in another state,
    // such as during an insert, already has a record to write to.
    if (!dataSet || !dataSet->isActive() || (dataSet->isEmpty() && dataSet->state() == db::DataSet::State::Browse)) {
        prompts().message(PromptKind::Information, QStringLiteral("Es ist kein Datensatz zum Bearbeiten gewählt."));
        return false;
    }
    // A hidden control bound to the field, as every rich-text field of a window is.
    QTextEdit gebunden;
    gebunden.setObjectName(feld);
    db::FeldBindung::binden(&gebunden, dataSet, feld);
    // Set before the nested call, because speichernUndSchliessen() needs it to switch the record
    // to editing. `gebunden` lives on the stack until that call has returned, so m_ziel stays
    // valid for the whole dialog.
    m_dataSet = dataSet;
    const bool gespeichert = bearbeiten(&gebunden);
    m_dataSet = nullptr;
    return gespeichert;
}

// An empty path starts without a file name, and saving then asks for one. If loading fails, the
// window is not shown; laden() has already told the user why.
bool TFTextEditor::dateiBearbeiten(const QString& pfad)
{
    m_ziel = nullptr;
    m_aufDatei = true;
    m_datei.clear();
    if (!pfad.isEmpty() && !laden(pfad))
        return false;
    return ausfuehren();
}

void TFTextEditor::speichernUndSchliessen()
{
    // A control comes first: even if a file was opened into the text meanwhile, saving writes to
    // the control. Without a control the text goes to the file. Each refusal or cancel returns
    // before m_gespeichert is set, so the window stays open with the text in it.
    if (m_ziel) {
        const QString neu = m_text->document()->isEmpty() ? QString() : m_text->toHtml();
        try {
            // The control's binding writes the field; a refusal leaves the window open.
            if (m_dataSet)
                m_dataSet->edit();
            m_ziel->setHtml(neu);
        } catch (const db::DatabaseError& e) {
            prompts().message(PromptKind::Error,
                              QStringLiteral("Der Text konnte nicht übernommen werden:\n%1").arg(e.message()));
            return;
        }
    } else if (m_aufDatei || !m_datei.isEmpty()) {
        QString ziel = m_datei;
        // No name is known for a new text or a converted file. Cancelling the question stops the
        // save and not the editing.
        if (ziel.isEmpty()) {
            ziel = prompts().saveFile(QStringLiteral("Speichern unter"), m_datei,
                                      QStringLiteral("HTML-Dokument (*.html *.htm)|*.html;*.htm|"
                                                     "OpenDocument-Text (*.odt)|*.odt|Text (*.txt)|*.txt"));
            if (ziel.isEmpty())
                return;
        }
        if (!speichernUnter(ziel))
            return;
    }
    // Has to come before accept(), which ends the dialog and lets ausfuehren() read the flag.
    m_gespeichert = true;
    m_text->document()->setModified(false);
    accept();
}

// Reads a file in three steps: raw bytes, decoded text, then setzeHtml(). On failure it shows the
// message itself, returns false and leaves both the current text and m_datei as they were.
bool TFTextEditor::laden(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        prompts().message(PromptKind::Error,
                          QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden:\n%2").arg(pfad, f.errorString()));
        return false;
    }
    const QString suffix = QFileInfo(pfad).suffix().toLower();
    // Eight bytes are enough to see the RTF mark at the start, so an RTF file named "brief.txt" is
    // converted too. For the other files the remaining bytes are appended to these below; nothing
    // is read twice.
    QByteArray daten = f.read(8);
    bool umgewandelt = false;
    if (suffix == QLatin1String("odt") || ueberLibreOffice(suffix) || daten.startsWith("{\\rtf")) {
        // Word processor files come in as HTML converted by LibreOffice, images embedded.
        QTemporaryDir ordner;
        QString html = mitLibreOfficeUmwandeln(this, pfad, QStringLiteral("html:HTML (StarWriter):EmbedImages"), ordner.path());
        // The converted file is read inside this block, because the temporary folder and
        // everything in it go away at its end.
        QFile h(html);
        if (html.isEmpty() || !h.open(QIODevice::ReadOnly)) {
            prompts().message(PromptKind::Warning,
                              QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: Für dieses Format wird "
                                             "LibreOffice benötigt, und die Umwandlung ist nicht gelungen.\n"
                                             "HTML- und Textdateien lassen sich immer öffnen.")
                                  .arg(QFileInfo(pfad).fileName()));
            return false;
        }
        daten = h.readAll();
        umgewandelt = true;
    } else {
        daten += f.readAll();
    }
    // The HTML's own charset or byte order mark, else UTF-8; older files
    // that are no valid UTF-8 are read as Latin-1.
    QStringDecoder dekodierer(QStringConverter::encodingForHtml(daten).value_or(QStringConverter::Utf8));
    QString text = dekodierer.decode(daten);
    // The error shows only after decoding. An "ö" stored as the Latin-1 byte F6 is not valid
    // UTF-8, so the entire text is read again from the bytes; Latin-1 has a character for each
    // byte and cannot fail.
    if (dekodierer.hasError())
        text = QString::fromLatin1(daten);
    setzeHtml(text);
    // A converted file is not written back in place: saving asks for a name.
    m_datei = umgewandelt ? QString() : pfad;
    return true;
}

// QSaveFile writes next to the target and replaces it only in commit(). Each failure before that
// leaves `ok` false, and the old file stays untouched. The suffix alone picks the format, in any
// case of letters; an unknown or absent one gives HTML.
bool TFTextEditor::speichernUnter(const QString& pfad)
{
    QSaveFile f(pfad);
    const QString suffix = QFileInfo(pfad).suffix().toLower();
    QString grund;
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        if (suffix == QLatin1String("odt")) {
            // The writer closes its device, which a save file must not see.
            QBuffer puffer;
            puffer.open(QIODevice::WriteOnly);
            QTextDocumentWriter schreiber(&puffer, "odf");
            // A short write counts as a failure as well, so the number of bytes is compared with
            // the buffer's size.
            ok = schreiber.write(m_text->document()) && f.write(puffer.data()) == puffer.data().size();
        } else if (ueberLibreOffice(suffix)) {
            // OpenDocument first, then LibreOffice makes the wanted format of it.
            QTemporaryDir ordner;
            // Takes the target's name without its last suffix: "bericht.docx" becomes
            // "bericht.odt" in the temporary folder.
            const QString odt = QDir(ordner.path()).filePath(QFileInfo(pfad).completeBaseName() + QStringLiteral(".odt"));
            QTextDocumentWriter schreiber(odt, "odf");
            const QString fertig = schreiber.write(m_text->document()) ? mitLibreOfficeUmwandeln(this, odt, suffix, ordner.path())
                                                                       : QString();
            QFile ergebnis(fertig);
            ok = !fertig.isEmpty() && ergebnis.open(QIODevice::ReadOnly);
            // The save file has no error of its own when the conversion fails, so the reason for
            // the message is noted here.
            if (!ok)
                grund = QStringLiteral("Für dieses Format wird LibreOffice benötigt, und die Umwandlung ist nicht gelungen.");
            ok = ok && f.write(ergebnis.readAll()) >= 0;
        } else if (suffix == QLatin1String("pdf")) {
            // Printed with the page set-up into a file of its own first, so
            // that a failed print leaves the old file.
            QTemporaryDir ordner;
            const QString pdf = QDir(ordner.path()).filePath(QStringLiteral("export.pdf"));
            QPrinter drucker(QPrinter::HighResolution);
            drucker.setOutputFormat(QPrinter::PdfFormat);
            drucker.setOutputFileName(pdf);
            drucken(drucker);
            QFile ergebnis(pdf);
            // An empty PDF means that printing failed, so zero bytes are an error here. For text
            // and HTML, zero is accepted, because an empty text may be saved.
            ok = ergebnis.open(QIODevice::ReadOnly) && f.write(ergebnis.readAll()) > 0;
        } else if (suffix == QLatin1String("txt")) {
            ok = f.write(m_text->toPlainText().toUtf8()) >= 0;
        } else {
            ok = f.write(m_text->toHtml().toUtf8()) >= 0;
        }
        ok = ok && f.commit();
    }
    if (!ok) {
        prompts().message(PromptKind::Error,
                          QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden:\n%2")
                              .arg(pfad, grund.isEmpty() ? f.errorString() : grund));
        return false;
    }
    // Only a file written as HTML becomes the new file of the editor. Saving as PDF, text or a
    // word processor format is an export: a later save still goes to the earlier name, or asks for
    // one.
    if (suffix != QLatin1String("odt") && suffix != QLatin1String("txt") && suffix != QLatin1String("pdf") && !ueberLibreOffice(suffix))
        m_datei = pfad;
    return true;
}

void TFTextEditor::oeffnenFragen()
{
    const QString pfad = prompts().openFile(QStringLiteral("Öffnen"), m_datei,
                                            QStringLiteral("Dokumente (*.html *.htm *.txt *.rtf *.odt *.doc *.docx)|"
                                                           "*.html;*.htm;*.txt;*.rtf;*.odt;*.doc;*.docx|alle Dateien|*.*"));
    // The result is not needed, since laden() reports its own errors and keeps the old text in
    // that case.
    if (!pfad.isEmpty())
        laden(pfad);
}

void TFTextEditor::speichernUnterFragen()
{
    const QString pfad = prompts().saveFile(QStringLiteral("Speichern unter"), m_datei,
                                            QStringLiteral("HTML-Dokument (*.html *.htm)|*.html;*.htm|OpenDocument-Text (*.odt)|*.odt|"
                                                           "RTF-Dokument (*.rtf)|*.rtf|Word-Dokument (*.docx)|*.docx|"
                                                           "PDF-Dokument (*.pdf)|*.pdf|Text (*.txt)|*.txt"));
    if (!pfad.isEmpty())
        speichernUnter(pfad);
}

// A4 upright in millimetres; the margins run left, top, right, bottom, so the left one is 20 and
// the others 10. That leaves 180 by 277 mm for the text.
QPageLayout TFTextEditor::standardSeite()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// Used for paper and for PDF export. It works on a copy, so the page size and margins set here do
// not change the layout on the screen.
void TFTextEditor::drucken(QPrinter& drucker) const
{
    drucker.setPageLayout(m_seite);
    drucker.setDocName(kJobName);
    // A paginated copy laid out on the printer's page, so that the page
    // set-up's margins are the only ones.
    std::unique_ptr<QTextDocument> kopie(m_text->document()->clone(m_text));
    // The printer has to be set before the page size, so that fonts are measured in its
    // resolution. At 1200 dots per inch the 180 mm of the standard page are about 8504 dots wide,
    // a size that would not fit text laid out for the screen.
    kopie->documentLayout()->setPaintDevice(&drucker);
    kopie->setPageSize(drucker.pageRect(QPrinter::DevicePixel).size());
    QTextFrameFormat rahmen = kopie->rootFrame()->frameFormat();
    rahmen.setMargin(0);
    rahmen.setPadding(0);
    kopie->rootFrame()->setFrameFormat(rahmen);
    kopie->print(&drucker);
}

void TFTextEditor::druckenFragen()
{
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setPageLayout(m_seite);
    drucker.setDocName(kJobName);
    QPrintDialog dialog(&drucker, this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (prompts().execDialog(dialog) != QDialog::Accepted)
        return;
    // Choices made in the print dialog, such as landscape, are kept for the next print and the
    // next PDF. drucken() also applies m_seite to the printer again, so without this line they
    // would be lost.
    m_seite = drucker.pageLayout();
    drucken(drucker);
}

void TFTextEditor::seiteEinrichtenFragen()
{
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setPageLayout(m_seite);
    QPageSetupDialog dialog(&drucker, this);
    dialog.setWindowTitle(QStringLiteral("Seite einrichten"));
    // A cancelled dialog leaves the old set-up in place.
    if (prompts().execDialog(dialog) == QDialog::Accepted)
        m_seite = drucker.pageLayout();
}

// Searches from the cursor and, if nothing follows, once more from the other end of the document.
// Since Qt starts behind an existing selection, repeated calls move from hit to hit and wrap
// around. A hit is selected in the editor; without one, cursor and selection stay as they are.
bool TFTextEditor::suchen(const QString& text, QTextDocument::FindFlags optionen)
{
    if (text.isEmpty())
        return false;
    QTextDocument* doc = m_text->document();
    QTextCursor treffer = doc->find(text, m_text->textCursor(), optionen);
    if (treffer.isNull()) {
        QTextCursor anfang(doc);
        if (optionen & QTextDocument::FindBackward)
            anfang.movePosition(QTextCursor::End);
        treffer = doc->find(text, anfang, optionen);
    }
    if (treffer.isNull())
        return false;
    m_text->setTextCursor(treffer);
    return true;
}

// Replaces only if the selection is the searched text, so the first press usually just finds a
// place and the next one replaces it and moves on. The result tells whether suchen() found another
// place, not whether something was replaced.
bool TFTextEditor::ersetzen(const QString& text, const QString& ersatz, QTextDocument::FindFlags optionen)
{
    QTextCursor c = m_text->textCursor();
    const Qt::CaseSensitivity cs = (optionen & QTextDocument::FindCaseSensitively) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (c.hasSelection() && c.selectedText().compare(text, cs) == 0) {
        c.insertText(ersatz);
        // The cursor now stands behind the new text, so the following search does not begin inside
        // the replacement.
        m_text->setTextCursor(c);
    }
    return suchen(text, optionen);
}

// Goes once from the start of the document to its end, whatever direction the options name, and
// returns the number of replacements. An empty search text gives 0.
int TFTextEditor::alleErsetzen(const QString& text, const QString& ersatz, QTextDocument::FindFlags optionen)
{
    if (text.isEmpty())
        return 0;
    QTextDocument* doc = m_text->document();
    QTextCursor c(doc);
    int anzahl = 0;
    // A second cursor holds the edit block, because `c` is overwritten by each search and is null
    // in the end; a null cursor could not close the block.
    QTextCursor bearbeitung(doc);
    bearbeitung.beginEditBlock(); // one undo step
    while (true) {
        c = doc->find(text, c, optionen & ~QTextDocument::FindBackward);
        if (c.isNull())
            break;
        // After the insert the cursor stands behind the new text, which is why the loop ends even
        // if the replacement contains the searched text. Replacing "a" by "aa" in "aba" gives
        // "aaba", then "aabaa", and stops with a count of 2.
        c.insertText(ersatz);
        ++anzahl;
    }
    bearbeitung.endEditBlock();
    return anzahl;
}

void TFTextEditor::suchenDialog(bool mitErsetzen)
{
    // The dialog is built only while there is none and then serves both searching and replacing.
    // The part below this block runs on each call and adapts title and fields to the wanted mode.
    if (!m_suchen) {
        auto* d = new QDialog(this);
        d->setObjectName(QStringLiteral("SuchenErsetzen"));
        d->setAttribute(Qt::WA_DeleteOnClose);
        auto* g = new QGridLayout(d);
        auto* suchText = new QLineEdit(d);
        suchText->setObjectName(QStringLiteral("Suchtext"));
        auto* ersatzText = new QLineEdit(d);
        ersatzText->setObjectName(QStringLiteral("Ersatztext"));
        auto* gross = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), d);
        auto* wort = new QCheckBox(QStringLiteral("Nur ganzes Wort"), d);
        auto* weiter = new QPushButton(QStringLiteral("&Weitersuchen"), d);
        auto* knopfErsetzen = new QPushButton(QStringLiteral("&Ersetzen"), d);
        auto* alle = new QPushButton(QStringLiteral("&Alle ersetzen"), d);
        auto* schliessen = new QPushButton(QStringLiteral("Schließen"), d);
        weiter->setDefault(true);
        g->addWidget(new QLabel(QStringLiteral("Suchen nach:"), d), 0, 0);
        g->addWidget(suchText, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Ersetzen durch:"), d), 1, 0);
        g->addWidget(ersatzText, 1, 1);
        g->addWidget(gross, 2, 1);
        g->addWidget(wort, 3, 1);
        auto* knoepfe = new QVBoxLayout;
        knoepfe->addWidget(weiter);
        knoepfe->addWidget(knopfErsetzen);
        knoepfe->addWidget(alle);
        knoepfe->addWidget(schliessen);
        knoepfe->addStretch();
        g->addLayout(knoepfe, 0, 2, 4, 1);
        // Reads the check boxes at the moment of the click, so a change between two searches takes
        // effect without any further signal.
        auto optionen = [gross, wort] {
            QTextDocument::FindFlags o;
            if (gross->isChecked())
                o |= QTextDocument::FindCaseSensitively;
            if (wort->isChecked())
                o |= QTextDocument::FindWholeWords;
            return o;
        };
        auto nichtGefunden = [this, suchText] {
            prompts().message(PromptKind::Information,
                              QStringLiteral("\"%1\" wurde nicht gefunden.").arg(suchText->text()));
        };
        connect(weiter, &QPushButton::clicked, this, [this, suchText, optionen, nichtGefunden] {
            if (!suchen(suchText->text(), optionen()))
                nichtGefunden();
        });
        connect(knopfErsetzen, &QPushButton::clicked, this, [this, suchText, ersatzText, optionen, nichtGefunden] {
            if (!ersetzen(suchText->text(), ersatzText->text(), optionen()))
                nichtGefunden();
        });
        connect(alle, &QPushButton::clicked, this, [this, suchText, ersatzText, optionen] {
            const int n = alleErsetzen(suchText->text(), ersatzText->text(), optionen());
            prompts().message(PromptKind::Information,
                              n == 0   ? QStringLiteral("\"%1\" wurde nicht gefunden.").arg(suchText->text())
                              : n == 1 ? QStringLiteral("Es wurde 1 Stelle ersetzt.")
                                       : QStringLiteral("Es wurden %1 Stellen ersetzt.").arg(n));
        });
        connect(schliessen, &QPushButton::clicked, d, &QDialog::close);
        m_suchen = d;
    }
    const auto ersatzTeile = m_suchen->findChildren<QWidget*>();
    for (QWidget* w : ersatzTeile) {
        if (w->objectName() == QLatin1String("Ersatztext"))
            w->setEnabled(mitErsetzen);
    }
    m_suchen->setWindowTitle(mitErsetzen ? QStringLiteral("Ersetzen") : QStringLiteral("Suchen"));
    if (auto* s = m_suchen->findChild<QLineEdit*>(QStringLiteral("Suchtext"))) {
        const QString auswahl = m_text->textCursor().selectedText();
        // The selected text is offered as the search text, but not if it spans paragraphs:
        // selectedText() marks their boundary with a special character, and the search looks
        // within single paragraphs. Without a usable selection the earlier search text remains.
        if (!auswahl.isEmpty() && !auswahl.contains(QChar::ParagraphSeparator))
            s->setText(auswahl);
        s->selectAll();
        s->setFocus();
    }
    // Shown without blocking, so the user can go on editing between two searches. raise() brings
    // an already open dialog back to the front.
    m_suchen->show();
    m_suchen->raise();
}

// Puts a picture into the text as part of its HTML. The size is tested before the file is read, so
// an oversized one is not loaded into memory. True means that the image was inserted; otherwise a
// message has been shown.
bool TFTextEditor::bildEinfuegen(const QString& pfad)
{
    QFile f(pfad);
    QImage bild;
    QString format;
    if (f.open(QIODevice::ReadOnly) && f.size() <= kBildHoechstens) {
        const QByteArray daten = f.readAll();
        QBuffer puffer;
        puffer.setData(daten);
        QImageReader leser(&puffer);
        // The format comes from the content and not from the file name, and it is asked before
        // read() moves through the data.
        format = QString::fromLatin1(leser.format()).toLower();
        bild = leser.read();
        if (!bild.isNull()) {
            // PNG and JPEG are kept as they are; other formats become PNG.
            QByteArray inhalt = daten;
            QString mime = format == QLatin1String("jpeg") || format == QLatin1String("jpg") ? QStringLiteral("image/jpeg")
                                                                                               : QStringLiteral("image/png");
            // A BMP gets the PNG type above and is encoded again here. A JPEG or PNG skips this
            // step and keeps its original bytes, so a photo is not compressed twice.
            if (format != QLatin1String("png") && mime != QLatin1String("image/jpeg")) {
                inhalt.clear();
                QBuffer png(&inhalt);
                png.open(QIODevice::WriteOnly);
                bild.save(&png, "PNG");
            }
            // Base64 needs four characters for three bytes, so a picture of 6 MB adds about 8 MB
            // to the stored text.
            const QString name = QStringLiteral("data:%1;base64,%2").arg(mime, QString::fromLatin1(inhalt.toBase64()));
            // The decoded image is registered under the same address that the format uses, so it
            // can be drawn at once.
            m_text->document()->addResource(QTextDocument::ImageResource, QUrl(name), bild);
            QTextImageFormat bildFormat;
            bildFormat.setName(name);
            bildFormat.setWidth(bild.width());
            bildFormat.setHeight(bild.height());
            QTextCursor c = m_text->textCursor();
            // Drops the selection in this cursor copy, so the picture is added beside the selected
            // text instead of replacing it.
            c.clearSelection();
            c.insertImage(bildFormat);
            return true;
        }
    }
    // Reached for each kind of failure, with the size choosing the wording. A file that does not
    // exist has size 0 and is reported as not readable.
    prompts().message(PromptKind::Warning,
                      f.size() > kBildHoechstens
                          ? QStringLiteral("Das Bild \"%1\" ist zu groß (höchstens 8 MB).").arg(QFileInfo(pfad).fileName())
                          : QStringLiteral("Die Datei \"%1\" ist kein lesbares Bild.").arg(QFileInfo(pfad).fileName()));
    return false;
}

void TFTextEditor::bildFragen()
{
    const QString pfad = prompts().openFile(QStringLiteral("Bild einfügen"), {},
                                            QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif)|"
                                                           "*.png;*.jpg;*.jpeg;*.bmp;*.gif|alle Dateien|*.*"));
    if (!pfad.isEmpty())
        bildEinfuegen(pfad);
}

// Returns the next wrong word as a selection, or a null cursor if none is left up to the end; it
// does not wrap around. A null `ab` starts at the beginning. The editor's visible cursor is not
// moved.
QTextCursor TFTextEditor::naechsterFehler(const QTextCursor& ab) const
{
    const Rechtschreibung& pruefer = Rechtschreibung::standard();
    QTextDocument* doc = m_text->document();
    const int von = ab.isNull() ? 0 : ab.selectionStart();
    for (QTextBlock b = doc->findBlock(von); b.isValid(); b = b.next()) {
        const QString text = b.text();
        for (const WortStelle& w : woerter(text)) {
            const int start = b.position() + int(w.start);
            // Words that end at or before the start are passed over. For a word from 5 to 10, a
            // start of 7 still checks it, while a start of 10 skips it; this is how the caller
            // moves past a word it has dealt with.
            if (start + int(w.laenge) <= von || pruefer.richtig(text.mid(w.start, w.laenge)))
                continue;
            QTextCursor c(doc);
            c.setPosition(start);
            c.setPosition(start + int(w.laenge), QTextCursor::KeepAnchor);
            return c;
        }
    }
    return {};
}

void TFTextEditor::rechtschreibungPruefen()
{
    Rechtschreibung& pruefer = Rechtschreibung::standard();
    if (!pruefer.verfuegbar()) {
        prompts().message(PromptKind::Warning,
                          QStringLiteral("Für die Rechtschreibprüfung ist kein deutsches Wörterbuch installiert "
                                         "(Paket hunspell-de-de)."));
        return;
    }
    // The values begin at 10 to stay clear of the dialog results 0 and 1 for rejected and
    // accepted.
    enum { Aendern = 10, Ignorieren, AlleIgnorieren };
    QTextCursor c = m_text->textCursor();
    // The check runs from the start of the selection, or from the cursor, to the end of the text.
    // The selection itself does not limit it.
    c.setPosition(c.selectionStart());
    while (true) {
        c = naechsterFehler(c);
        if (c.isNull())
            break;
        // Selects the word in the editor, so the user sees it in its sentence while the question
        // is open.
        m_text->setTextCursor(c);
        const QString wort = c.selectedText();

        QDialog d(this);
        d.setObjectName(QStringLiteral("Rechtschreibung"));
        d.setWindowTitle(QStringLiteral("Rechtschreibung"));
        auto* g = new QGridLayout(&d);
        auto* ersatz = new QLineEdit(wort, &d);
        ersatz->setObjectName(QStringLiteral("Ersatz"));
        auto* liste = new QListWidget(&d);
        liste->setObjectName(QStringLiteral("Vorschlaege"));
        liste->addItems(pruefer.vorschlaege(wort));
        // Connected before the first row is chosen below, so the first suggestion lands in the
        // field. If there are no suggestions, the field keeps the word as it is written.
        connect(liste, &QListWidget::currentTextChanged, ersatz, &QLineEdit::setText);
        if (liste->count() > 0)
            liste->setCurrentRow(0);
        g->addWidget(new QLabel(QStringLiteral("Nicht im Wörterbuch: \"%1\"").arg(wort), &d), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Ändern in:"), &d), 1, 0);
        g->addWidget(ersatz, 2, 0);
        g->addWidget(new QLabel(QStringLiteral("Vorschläge:"), &d), 3, 0);
        g->addWidget(liste, 4, 0);
        auto* knoepfe = new QVBoxLayout;
        const std::pair<QString, int> arten[] = {{QStringLiteral("&Ändern"), Aendern},
                                                 {QStringLiteral("&Ignorieren"), Ignorieren},
                                                 {QStringLiteral("&Alle ignorieren"), AlleIgnorieren},
                                                 {QStringLiteral("Abbrechen"), QDialog::Rejected}};
        for (const auto& [text, code] : arten) {
            auto* k = new QPushButton(text, &d);
            k->setObjectName(QStringLiteral("Knopf%1").arg(code));
            // Each button closes the dialog with its own code. Closing it in another way gives the
            // rejected code and ends the check like "Abbrechen".
            connect(k, &QPushButton::clicked, &d, [&d, code = code] { d.done(code); });
            knoepfe->addWidget(k);
        }
        knoepfe->addStretch();
        g->addLayout(knoepfe, 0, 1, 5, 1);

        const int antwort = prompts().execDialog(d);
        // The insert replaces the selected word and leaves the cursor behind it, so the new text
        // is not checked again. An empty field falls through to the next branch, where the word
        // stays and the check goes on.
        if (antwort == Aendern && !ersatz->text().isEmpty()) {
            c.insertText(ersatz->text());
        } else if (antwort == Ignorieren || antwort == Aendern) {
            c.setPosition(c.selectionEnd());
        } else if (antwort == AlleIgnorieren) {
            // From now on richtig() accepts the word, so naechsterFehler() passes over its later
            // occurrences too, whereas plain ignoring skips just this place. The marks in the
            // editor have to be drawn again for that.
            pruefer.ignorieren(wort);
            if (auto* markierer = m_text->document()->findChild<RechtschreibMarkierer*>())
                markierer->rehighlight();
            c.setPosition(c.selectionEnd());
        } else {
            // Cancelling leaves without the closing message; changes made up to here stay in the
            // text.
            return;
        }
        m_text->setTextCursor(c);
    }
    prompts().message(PromptKind::Information, QStringLiteral("Die Rechtschreibprüfung ist abgeschlossen."));
}

} // namespace zv::components
