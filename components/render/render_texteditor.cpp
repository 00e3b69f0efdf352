// The rich-text editor window with a sample letter and an opener's button.

#include "components/TextEditor.h"

#include <QImage>
#include <QTextEdit>

namespace zv {

QImage textEditorBild()
{
    components::TFTextEditor ed(QStringLiteral("Text-Vorlagen für Vorgänge bearbeiten"));
    // The callback is empty because the button only has to appear in the picture; nothing here
    // presses it.
    ed.knopfHinzufuegen(QStringLiteral("Felder einfügen"), QStringLiteral("Platzhalter für Adress-Felder einfügen"),
                        [](components::TFTextEditor&) {});
    // The words with # stand in the text as they are, since nothing here fills them in. The
    // misspelt "Katalgo" is there to be marked by the spelling check and must not be corrected.
    ed.setzeHtml(QStringLiteral(
        "<p>#AName<br/>#AStrasse<br/>#APlzOrt</p><p align=\"right\">Musterstadt, #Datum</p>"
        "<p><b>Ihre Anfrage vom #AktDatum</b></p>"
        "<p>Sehr geehrte Damen und Herren,</p>"
        "<p>vielen Dank für Ihr Interesse an unseren <i>Produkten</i>. Gerne senden wir Ihnen "
        "die gewünschten Unterlagen. Für <span style=\"color:#c00000;\">Rückfragen</span> stehen wir "
        "Ihnen jederzeit zur Verfügung.</p>"
        "<ul><li>Preisliste</li><li>Katalgo (Tippfehler, von der Rechtschreibprüfung markiert)</li></ul>"
        "<p>Mit freundlichen Grüßen</p><p>#U_Name</p>"));
    // The cursor is moved once the letter is loaded, as the end of the text is not settled before
    // that.
    ed.textFeld()->moveCursor(QTextCursor::End);
    ed.show();
    return ed.grab().toImage();
}

} // namespace zv
