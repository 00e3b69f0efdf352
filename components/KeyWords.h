#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QTreeWidget;

namespace zv::components {

// The placeholder picker: the "#" placeholders of the document filling,
// grouped by what they refer to. A click on a line hands the line's
// placeholder back in the caller's hand-over text and closes the window.
class TFKeyWords : public QDialog
{
    Q_OBJECT

public:
    // `rueckgabe` is the caller's hand-over text; it must outlive the window.
    explicit TFKeyWords(QString& rueckgabe, QWidget* parent = nullptr);

    // The fixed lines in order: a section title as its text, an entry as
    // ";" + label + ";" + placeholder, a blank line as "".
    static const QStringList& zeilen();
    // What a line hands back: from its first "#" on, else the whole line.
    static QString rueckgabeVon(const QString& zeile);

    // For every selected line in list order the hand-over text becomes the
    // line's placeholder (the last one wins); then the window closes.
    void lbKeywordsClick();

    QLabel* Label1;
    QTreeWidget* lbKeywords;

private:
    QString& m_rueckgabe;
};

// "Felder einfügen" of every template editor: clears `rueckgabe`, shows the
// picker modally owned by `fenster` and, when a placeholder came back,
// inserts it at the caret of the text control that has the focus in
// `fenster` (a line edit, also a grid's cell editor, or a rich or plain
// text edit) after collapsing its selection to the start; then clears
// `rueckgabe` again. With `einfuegen` the caller inserts the text itself.
void felderEinfuegen(QWidget* fenster, QString& rueckgabe, const std::function<void(const QString&)>& einfuegen = {});

// Inserts at the caret of a text control after collapsing its selection to
// its start; false when the widget is no text control.
bool amCursorEinfuegen(QWidget* steuerelement, const QString& text);

class TFTextEditor;

// The "Felder einfügen" tool button (SpeedButton1) of a template editor:
// the picker's choice goes in at the editor's caret.
QAction* felderKnopfHinzufuegen(TFTextEditor& editor, QString& rueckgabe);

} // namespace zv::components
