#pragma once

#include <QDialog>
#include <QPageLayout>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QStatusBar;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QFontComboBox;
class QComboBox;

namespace zv::db {
class DataSet;
}

namespace zv::components {

class TextEditorFeld;
class TextEditorLineal;

// The one rich-text editor window of the program. Rich text is Qt HTML;
// placeholders such as "#AName" are plain text inside it. The window edits a
// copy: only "Speichern und schließen" hands the text back (to the control or
// field it was opened on, or to its file); Escape and the close button store
// nothing. Openers add their own tool buttons before running it.
class TFTextEditor : public QDialog
{
    Q_OBJECT

public:
    // Caption from the opener; the window stands at the screen's top left.
    explicit TFTextEditor(const QString& beschriftung, QWidget* parent = nullptr, QSize groesse = QSize(700, 700));
    ~TFTextEditor() override;

    // Runs the window modally on the text of a rich-text control; on saving
    // the control gets the new text (a bound control writes its field).
    // True when the window closed with saving.
    bool bearbeiten(QTextEdit* steuerelement);
    // Runs the window on one field of the current row of a data set, through
    // the field binding; on saving the data set is in edit state with the new
    // text, not posted. An inactive data set gives a message and false.
    bool bearbeiten(db::DataSet* dataSet, const QString& feld);
    // Runs the window on a file (empty: a new text); saving writes the file,
    // asking for a name when it has none.
    bool dateiBearbeiten(const QString& pfad = {});

    bool mitSpeichernGeschlossen() const { return m_gespeichert; }

    // An opener's tool button; the button takes no focus, so the text keeps
    // its caret.
    QAction* knopfHinzufuegen(const QString& text, const QString& hinweis, std::function<void(TFTextEditor&)> aktion);
    // Inserts at the caret after dropping any selection.
    void einfuegenAmCursor(const QString& text);

    QTextEdit* textFeld() const;
    QToolBar* werkzeugLeiste() const { return m_werkzeuge; }
    QAction* aktionSpeichernSchliessen() const { return m_aktSpeichernSchliessen; }
    QString html() const;
    void setzeHtml(const QString& html);
    QString datei() const { return m_datei; }

    // Loads HTML or text (by content); false after a German message.
    bool laden(const QString& pfad);
    // Writes by suffix: ".odt" OpenDocument, ".pdf" printed with the page
    // set-up, ".txt" plain text, else HTML (UTF-8). False after a German
    // message.
    bool speichernUnter(const QString& pfad);

    // Page set-up: A4 portrait, margins top 1, bottom 1, left 2, right 1 cm.
    static QPageLayout standardSeite();
    QPageLayout seite() const { return m_seite; }
    void setzeSeite(const QPageLayout& seite) { m_seite = seite; }
    // Prints the text on the printer with this window's page set-up; the job
    // is named "Vorlagen".
    void drucken(QPrinter& drucker) const;

    // Find and replace on the text. suchen() selects the next hit after the
    // caret, wrapping once to the start; alleErsetzen() returns the count.
    bool suchen(const QString& text, QTextDocument::FindFlags optionen = {});
    bool ersetzen(const QString& text, const QString& ersatz, QTextDocument::FindFlags optionen = {});
    int alleErsetzen(const QString& text, const QString& ersatz, QTextDocument::FindFlags optionen = {});

    // Puts an image file into the text at the caret, embedded in the HTML.
    bool bildEinfuegen(const QString& pfad);

    // Spell check: the next wrong word at or after the cursor's position,
    // selected (a null cursor when there is none); the interactive check
    // walks through them from the caret with a dialog per word.
    QTextCursor naechsterFehler(const QTextCursor& ab) const;
    void rechtschreibungPruefen();

    // "Zeile 3, Spalte 7" and the changed mark of the status bar.
    QString statusText() const;

private:
    void aufbauen();
    void menuesAufbauen();
    void formatLeisteAufbauen(QToolBar* leiste);
    void speichernUndSchliessen();
    void oeffnenFragen();
    void speichernUnterFragen();
    void druckenFragen();
    void seiteEinrichtenFragen();
    void suchenDialog(bool mitErsetzen);
    void bildFragen();
    void statusZeigen();
    void formatZeigen();
    void zeichenFormat(const std::function<void(QTextCharFormat&)>& aendern);
    bool ausfuehren();

    TextEditorFeld* m_text = nullptr;
    TextEditorLineal* m_lineal = nullptr;
    QToolBar* m_werkzeuge = nullptr;
    QToolBar* m_format = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_statusText = nullptr;
    QFontComboBox* m_schrift = nullptr;
    QComboBox* m_groesse = nullptr;
    QAction* m_aktSpeichernSchliessen = nullptr;
    QAction* m_aktFett = nullptr;
    QAction* m_aktKursiv = nullptr;
    QAction* m_aktUnterstrichen = nullptr;
    QPointer<QDialog> m_suchen;
    QPageLayout m_seite;
    QString m_datei;
    QPointer<QTextEdit> m_ziel;
    db::DataSet* m_dataSet = nullptr; // only while running on a field
    bool m_aufDatei = false;
    bool m_gespeichert = false;
};

} // namespace zv::components
