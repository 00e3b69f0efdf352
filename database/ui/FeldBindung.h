#pragma once

#include <QObject>
#include "database/DataSet.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace zv::db {


// Ties one control to one field of the current row of a data set: the control
// shows the field and a change by the user puts the data set into edit mode
// and writes the field. The binding belongs to the control. An unknown field
// name is an error at binding time, never silently skipped.
class FeldBindung : public QObject
{
    Q_OBJECT

public:
    static FeldBindung* binden(QLineEdit* edit, DataSet* dataSet, const QString& feld);
    // Items with user data store that value, others their text.
    static FeldBindung* binden(QComboBox* combo, DataSet* dataSet, const QString& feld);
    // "J" checked, anything else unchecked; writes "J" or "N".
    static FeldBindung* binden(QCheckBox* check, DataSet* dataSet, const QString& feld);
    // NULL shows as the empty minimum date.
    static FeldBindung* binden(QDateTimeEdit* edit, DataSet* dataSet, const QString& feld);
    // Rich text stored as HTML.
    static FeldBindung* binden(QTextEdit* edit, DataSet* dataSet, const QString& feld);
    static FeldBindung* binden(QPlainTextEdit* edit, DataSet* dataSet, const QString& feld);

    QString feld() const { return m_feld; }
    // Shows the field's current value again.
    void anzeigen();

private:
    enum class Art { Zeile, Auswahl, Haken, Datum, RichText, Text };
    FeldBindung(QWidget* widget, Art art, DataSet* dataSet, const QString& feld);
    void schreiben(const QVariant& wert);

    QPointer<QWidget> m_widget;
    Art m_art;
    QPointer<DataSet> m_dataSet;
    QString m_feld;
    int m_index;
    bool m_zeigtGerade = false;
};

} // namespace zv::db
