#pragma once

// Looking at a window as a user would: drawn at a size, every visible edit
// and combo box at least as high as it wants to be, every listed grid with
// room for two rows. With ZV_FENSTERBILDER set to a folder the picture is
// saved there as NAME-WIE.png.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QTest>

#include <initializer_list>

namespace zv::test {

// Draws the window, which lays it out as the screen would, and saves the
// picture as NAME-WIE.png when ZV_FENSTERBILDER names a folder.
inline void fensterbildSpeichern(QWidget* fenster, const QString& name, const QString& wie)
{
    QApplication::processEvents();
    const QPixmap bild = fenster->grab();
    const QString ordner = qEnvironmentVariable("ZV_FENSTERBILDER");
    if (!ordner.isEmpty())
        QVERIFY(bild.save(QDir(ordner).filePath(QStringLiteral("%1-%2.png").arg(name, wie))));
}

inline void fensterbildPruefen(QWidget* fenster, const QString& name, const QString& wie,
                               std::initializer_list<QTableView*> gitter = {})
{
    fensterbildSpeichern(fenster, name, wie);
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        // The edit inside a combo or spin box is as high as its box.
        if (!w->isVisibleTo(fenster) || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            || qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        QVERIFY2(w->height() >= w->sizeHint().height(), qPrintable(QStringLiteral("%1 %2").arg(wie, w->objectName())));
    }
    for (QTableView* g : gitter)
        QVERIFY2(g->viewport()->height() >= 2 * g->verticalHeader()->defaultSectionSize(),
                 qPrintable(QStringLiteral("%1 %2").arg(wie, g->objectName())));
}

} // namespace zv::test
