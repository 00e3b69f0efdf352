/*
 * Finds and fills "#" placeholders in a QTextDocument and converts stored memos to document
 * content or plain text. platzhalterErsetzen() relies on platzhalterFinden() for the position and
 * marks what it inserts with a private character property, which later searches test through
 * eingesetzt().
 */
#include "activities/Platzhalter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zv {

namespace {

// Marks text inserted by a fill. Qt's HTML export does not write user
// properties, so the mark lives only as long as the document in memory.
constexpr int kEingesetzt = QTextFormat::UserProperty + 0x2301;

// True when any character of [von, bis) in the block was inserted by a fill.
bool eingesetzt(const QTextBlock& block, int von, int bis)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid())
            continue;
        const int anfang = f.position() - block.position();
        const int ende = anfang + f.length();
        // Half-open ranges overlap when each starts before the other ends: for [8, 12) a fragment
        // [4, 9) counts, while [4, 8) only touches it.
        if (anfang < bis && ende > von && f.charFormat().hasProperty(kEingesetzt))
            return true;
    }
    return false;
}

} // namespace

int platzhalterFinden(const QTextDocument* dokument, const QString& platzhalter)
{
    if (!dokument || platzhalter.isEmpty())
        return -1;
    for (QTextBlock block = dokument->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // A rejected hit does not end the search. For "#Ort" in "#Ort2 #Ort" the hit at 0 fails on
        // the "2"; the search resumes at 1 and accepts the hit at 6, which ends at the text's size
        // of 10.
        for (qsizetype i = text.indexOf(platzhalter, 0, Qt::CaseInsensitive); i >= 0;
             i = text.indexOf(platzhalter, i + 1, Qt::CaseInsensitive)) {
            const qsizetype ende = i + platzhalter.size();
            const bool vorneFrei = i == 0 || !text.at(i - 1).isLetterOrNumber();
            const bool hintenFrei
                = ende == text.size() || !(text.at(ende).isLetterOrNumber() || text.at(ende) == QLatin1Char('_'));
            if (vorneFrei && hintenFrei && !eingesetzt(block, int(i), int(ende)))
                return block.position() + int(i);
        }
    }
    return -1;
}

bool platzhalterErsetzen(QTextDocument* dokument, const QString& platzhalter, const QString& wert)
{
    const int p = platzhalterFinden(dokument, platzhalter);
    if (p < 0)
        return false;
    QTextCursor cursor(dokument);
    // charFormat() describes the character before the cursor, so the cursor must stand behind the
    // placeholder's first character to get its format.
    cursor.setPosition(p + 1);
    QTextCharFormat format = cursor.charFormat();
    cursor.setPosition(p);
    cursor.setPosition(p + int(platzhalter.size()), QTextCursor::KeepAnchor);
    if (wert.isEmpty()) {
        cursor.removeSelectedText();
        return true;
    }
    format.setProperty(kEingesetzt, true);
    cursor.insertText(wert, format);
    return true;
}

void dokumentTextSetzen(QTextDocument* dokument, const QString& text)
{
    if (!dokument)
        return;
    if (Qt::mightBeRichText(text))
        dokument->setHtml(text);
    else
        dokument->setPlainText(text);
}

QString memoAlsText(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument d;
    d.setHtml(text);
    return d.toPlainText();
}

} // namespace zv
