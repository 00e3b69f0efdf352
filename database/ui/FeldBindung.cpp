/*
 * Carries values both ways between a Qt widget and one field of the data set's current row. Each
 * binden overload builds a binding for its widget type, connects the widget's change signal to
 * schreiben and calls anzeigen once for the first display. After that, signals of the data set
 * call anzeigen again when the row, the state or the field's value changes. Both directions share
 * m_zeigtGerade: while it is set, schreiben returns at once, so a value being displayed is not
 * taken for user input.
 */
#include "database/ui/FeldBindung.h"

#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/ValueText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace zv::db {

FeldBindung::FeldBindung(QWidget* widget, Art art, DataSet* dataSet, const QString& feld)
    : QObject(widget)
    , m_widget(widget)
    , m_art(art)
    , m_dataSet(dataSet)
    , m_feld(feld)
{
    dataSet->ensureFields();
    m_index = dataSet->fieldIndex(feld);
    // Thrown before any signal is connected, so a failed binding leaves nothing behind that could
    // still be called.
    if (m_index < 0)
        throw DatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden (Steuerelement %2).").arg(feld, widget->objectName()),
                            dataSet->selectSql());
    connect(dataSet, &DataSet::afterScroll, this, &FeldBindung::anzeigen);
    connect(dataSet, &DataSet::rowsReset, this, &FeldBindung::anzeigen);
    connect(dataSet, &DataSet::afterCancel, this, &FeldBindung::anzeigen);
    connect(dataSet, &DataSet::afterPost, this, &FeldBindung::anzeigen);
    connect(dataSet, &DataSet::stateChanged, this, &FeldBindung::anzeigen);
    // The row argument is ignored; only a change of the bound field leads to a new display.
    connect(dataSet, &DataSet::fieldChanged, this, [this](int, int index) {
        if (index == m_index)
            anzeigen();
    });
}

void FeldBindung::anzeigen()
{
    if (!m_widget || !m_dataSet)
        return;
    // A closed data set disables the control and shows it as if the field were NULL.
    const bool aktiv = m_dataSet->isActive();
    m_widget->setEnabled(aktiv);
    const QVariant v = aktiv ? m_dataSet->value(m_index) : QVariant();
    // Setters such as setDateTime and setPlainText emit the same change signals as typing does;
    // the flag keeps those from reaching the field.
    m_zeigtGerade = true;
    switch (m_art) {
    case Art::Zeile: {
        auto* e = static_cast<QLineEdit*>(m_widget.data());
        const QString text = displayText(v);
        // setText moves the cursor to the end, so equal text is left alone while the user is
        // typing.
        if (e->text() != text)
            e->setText(text);
        break;
    }
    case Art::Auswahl: {
        auto* c = static_cast<QComboBox*>(m_widget.data());
        // The stored value is looked up before the visible text, because an item's data may differ
        // from what it shows. A value found neither way appears as free text in an editable box
        // and as no selection in a fixed one.
        int i = c->findData(v);
        if (i < 0)
            i = c->findText(displayText(v));
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setEditText(displayText(v));
        else
            c->setCurrentIndex(-1);
        break;
    }
    case Art::Haken:
        static_cast<QCheckBox*>(m_widget.data())->setChecked(v.toString().trimmed().toUpper() == QLatin1String("J"));
        break;
    case Art::Datum: {
        auto* d = static_cast<QDateTimeEdit*>(m_widget.data());
        // The minimum date stands for NULL here and is turned back into NULL when written by the
        // binding.
        if (!v.isValid() || v.isNull())
            d->setDateTime(d->minimumDateTime());
        else if (v.metaType().id() == QMetaType::QDate)
            d->setDateTime(QDateTime(v.toDate(), QTime(0, 0)));
        else
            d->setDateTime(v.toDateTime());
        break;
    }
    case Art::RichText: {
        auto* t = static_cast<QTextEdit*>(m_widget.data());
        const QString text = v.toString();
        // Plain text set as HTML would lose its line breaks, hence the test on the content.
        if (Qt::mightBeRichText(text))
            t->setHtml(text);
        else
            t->setPlainText(text);
        break;
    }
    case Art::Text: {
        auto* t = static_cast<QPlainTextEdit*>(m_widget.data());
        if (t->toPlainText() != v.toString())
            t->setPlainText(v.toString());
        break;
    }
    }
    m_zeigtGerade = false;
}

void FeldBindung::schreiben(const QVariant& wert)
{
    if (m_zeigtGerade || !m_dataSet || !m_dataSet->isActive())
        return;
    m_dataSet->edit();
    m_zeigtGerade = true; // the field change comes back to us
    // If setValue throws, the flag must still be cleared, or every later input would be dropped
    // silently.
    try {
        m_dataSet->setValue(m_index, wert);
    } catch (...) {
        m_zeigtGerade = false;
        throw;
    }
    m_zeigtGerade = false;
}

FeldBindung* FeldBindung::binden(QLineEdit* edit, DataSet* dataSet, const QString& feld)
{
    auto* b = new FeldBindung(edit, Art::Zeile, dataSet, feld);
    // textEdited is emitted for user input only, not for setText. An emptied control writes NULL,
    // not an empty string.
    connect(edit, &QLineEdit::textEdited, b, [b](const QString& text) {
        b->schreiben(text.isEmpty() ? QVariant() : QVariant(text));
    });
    b->anzeigen();
    return b;
}

FeldBindung* FeldBindung::binden(QComboBox* combo, DataSet* dataSet, const QString& feld)
{
    auto* b = new FeldBindung(combo, Art::Auswahl, dataSet, feld);
    connect(combo, &QComboBox::activated, b, [b, combo](int index) {
        const QVariant data = combo->itemData(index);
        b->schreiben(data.isValid() ? data : QVariant(combo->itemText(index)));
    });
    if (combo->isEditable()) {
        // Picking an item also changes the edit text. Text that matches an item is skipped here so
        // that it does not overwrite the data stored by the activated handler.
        connect(combo, &QComboBox::editTextChanged, b, [b, combo](const QString& text) {
            if (combo->findText(text) < 0)
                b->schreiben(text.isEmpty() ? QVariant() : QVariant(text));
        });
    }
    b->anzeigen();
    return b;
}

FeldBindung* FeldBindung::binden(QCheckBox* check, DataSet* dataSet, const QString& feld)
{
    auto* b = new FeldBindung(check, Art::Haken, dataSet, feld);
    connect(check, &QCheckBox::clicked, b, [b](bool on) { b->schreiben(on ? QStringLiteral("J") : QStringLiteral("N")); });
    b->anzeigen();
    return b;
}

FeldBindung* FeldBindung::binden(QDateTimeEdit* edit, DataSet* dataSet, const QString& feld)
{
    auto* b = new FeldBindung(edit, Art::Datum, dataSet, feld);
    // Qt shows the special text at the minimum date only if it is not empty; a single blank makes
    // NULL look empty.
    if (edit->specialValueText().isEmpty())
        edit->setSpecialValueText(QStringLiteral(" "));
    // Read once at binding time, so the display format must be set before binden is called.
    const bool nurDatum = !(edit->displayedSections() & QDateTimeEdit::TimeSections_Mask);
    connect(edit, &QDateTimeEdit::dateTimeChanged, b, [b, edit, nurDatum](const QDateTime& dt) {
        if (dt == edit->minimumDateTime())
            b->schreiben(QVariant());
        else
            b->schreiben(nurDatum ? QVariant(dt.date()) : QVariant(dt));
    });
    b->anzeigen();
    return b;
}

FeldBindung* FeldBindung::binden(QTextEdit* edit, DataSet* dataSet, const QString& feld)
{
    auto* b = new FeldBindung(edit, Art::RichText, dataSet, feld);
    // toHtml returns markup even for an empty document, so emptiness is tested on the document
    // itself.
    connect(edit, &QTextEdit::textChanged, b, [b, edit] {
        b->schreiben(edit->document()->isEmpty() ? QVariant() : QVariant(edit->toHtml()));
    });
    b->anzeigen();
    return b;
}

FeldBindung* FeldBindung::binden(QPlainTextEdit* edit, DataSet* dataSet, const QString& feld)
{
    auto* b = new FeldBindung(edit, Art::Text, dataSet, feld);
    connect(edit, &QPlainTextEdit::textChanged, b, [b, edit] {
        const QString text = edit->toPlainText();
        b->schreiben(text.isEmpty() ? QVariant() : QVariant(text));
    });
    b->anzeigen();
    return b;
}

} // namespace zv::db
