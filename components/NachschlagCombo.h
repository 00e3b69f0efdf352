#pragma once

#include "database/ui/DataSetModel.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>
#include <QVector>

namespace zv {

namespace db {
class DataSet;
}

// A drop-down over a lookup data set with a key field NUMMER: shows one
// field, offers the rows with the given columns (as a small table when there
// are several; with a header when a column has a title), "nothing chosen"
// when its index is -1. A long list is read as it scrolls.
//
// Choosing a number never reads the list up to it: a row the data set has
// not read yet is read alone and shown until the user opens the list or
// types, which reads on to it. Delete clears the choice.
class TNachschlagCombo : public QComboBox
{
    Q_OBJECT

public:
    TNachschlagCombo(db::DataSet* ds, const QString& anzeigeFeld, const QVector<db::DataSetModel::Spalte>& spalten,
                     QWidget* parent = nullptr);

    // NUMMER of the chosen row; 0 when none is chosen.
    int nummer() const;
    // Chooses the row of a number; clears the choice when there is none.
    bool waehlen(int nummer);
    void leeren();
    // The shown field of the chosen row; empty when none is chosen.
    QString anzeigeText() const;
    // The row of a number alone, read anew with every field of the list's
    // statement, without reading the list on; nullptr when there is none.
    const db::DataSet* zeile(int nummer);

    void showPopup() override;

signals:
    // The user cleared the choice with Delete.
    void geleert();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Reads the list on to the noted row and makes it the current item.
    void vormerkungEinlesen();

    db::DataSet* m_ds;
    db::DataSet* m_zeile;
    QString m_anzeigeFeld;
    // A chosen row not read into the list yet: its number and shown text.
    int m_vorgemerkt = 0;
    QString m_vorgemerktText;
    // Typed letters find the first row whose shown field begins with them,
    // also among rows not read yet.
    QString m_suche;
    QElapsedTimer m_suchUhr;
};

} // namespace zv
