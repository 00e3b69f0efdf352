#pragma once

#include "components/Grossschrift.h"

#include <QComboBox>
#include <QEvent>
#include <QList>
#include <QPair>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QValidator>
#include <QVariant>

#include <functional>

namespace zv {

// Upper case as the user types; "ß" stays, it has no upper-case letter of its own.
class GrossValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = grossSchreiben(input);
        return Acceptable;
    }
};

// Shows a number column by the name of its lookup record and edits it with
// a drop-down list of those names.
class NachschlageDelegate : public QStyledItemDelegate
{
public:
    NachschlageDelegate(QObject* parent)
        : QStyledItemDelegate(parent)
    {
    }

    QList<QPair<QVariant, QString>> eintraege;
    // A double click into the open drop-down (the firm or tour behind it).
    std::function<void()> doppelklick;

    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::MouseButtonDblClick && doppelklick) {
            // After the editor has handed its choice over and closed.
            QTimer::singleShot(0, this, doppelklick);
            return true;
        }
        return QStyledItemDelegate::eventFilter(objekt, ereignis);
    }

    QString displayText(const QVariant& wert, const QLocale& locale) const override
    {
        for (const auto& [nummer, name] : eintraege)
            if (!wert.isNull() && nummer.toString() == wert.toString())
                return name;
        return QStyledItemDelegate::displayText(wert, locale);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        for (const auto& [nummer, name] : eintraege)
            combo->addItem(name, nummer);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole)));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData());
    }
};

} // namespace zv
