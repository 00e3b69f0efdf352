#pragma once

// The forms the rights component looks after: one record per form with the
// restrictions applied to it, and the hint window of prepare mode. The
// rights component watches the program through one application event
// filter (forms shown and destroyed, Ctrl+click and menu commands in prepare
// mode, the hint); the records here only keep what it found.

#include <QHash>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace zv {

class TApplicationGuardFactory;

// What one applied right changed, so that it can be taken back.
struct TAGFactoryFormAccess
{
    QPointer<QObject> Component;
    QString ColumnFieldName; // "" for a whole component
    bool Enabled = true;
    bool Visible = true;
};

// The record of one form that the rights component looks after, with the
// restrictions applied to it. Hooked, it follows the form's destruction:
// the factory then drops it.
class TApplicationGuardFactoryForm : public QObject
{
    Q_OBJECT

public:
    TApplicationGuardFactoryForm(TApplicationGuardFactory* factory, QWidget* form);
    ~TApplicationGuardFactoryForm() override;

    TApplicationGuardFactory* Factory;
    QPointer<QWidget> Form;
    QList<TAGFactoryFormAccess> Access;
    // Set once the error box of a failing hook was shown for this form.
    bool ErrorShown = false;

    void Hook();
    void Unhook();
    bool Hooked() const { return m_hooked; }
    // Records a restriction; a component destroyed later leaves the list.
    void AddAccess(const TAGFactoryFormAccess& access);
    void FreeAccess() { Access.clear(); }
    // The form's address, valid as a key even while it is being destroyed.
    const QWidget* Key() const { return m_key; }

private:
    const QWidget* m_key;
    bool m_hooked = false;
    QMetaObject::Connection m_destroyed;
};

// The hook records of the forms, found by form in constant time.
class TApplicationGuardFactory
{
public:
    TApplicationGuardFactory();
    ~TApplicationGuardFactory();

    // Frees all records, which unhooks them.
    void Clear();
    int IndexOf(const QWidget* form) const;
    TApplicationGuardFactoryForm* Record(const QWidget* form) const;
    // The record of the form that holds the control (or is it).
    TApplicationGuardFactoryForm* FindByWindow(const QObject* control) const;
    TApplicationGuardFactoryForm* AddForm(QWidget* form);
    int Count() const { return int(m_forms.size()); }
    TApplicationGuardFactoryForm* Items(int index) const { return m_forms.at(std::size_t(index)).get(); }
    // Takes the access records of a component out of its form's record.
    void RemoveComponent(const QObject* component);

    // Told after a hooked form's record was dropped because the form was
    // destroyed.
    std::function<void()> OnFormDestroyed;

private:
    friend class TApplicationGuardFactoryForm;
    void formDestroyed(TApplicationGuardFactoryForm* record);

    std::vector<std::unique_ptr<TApplicationGuardFactoryForm>> m_forms;
    QHash<const QWidget*, TApplicationGuardFactoryForm*> m_index;
};

// The form a widget belongs to: its window, or the widget of an MDI
// subwindow it lies in; null for pop-ups, tool tips and tool windows.
QWidget* AGFormOf(QWidget* widget);
// Whether the widget itself is such a form.
bool AGIsForm(const QWidget* widget);

// The hint of prepare mode: which component lies under the cursor.
class TApplicationGuardHintWindow : public QLabel
{
    Q_OBJECT

public:
    static constexpr int MaxWidth = 500;
    static constexpr int CursorOffset = 20;

    explicit TApplicationGuardHintWindow(const QColor& color);

    // The rectangle the text needs at most MaxWidth pixels wide, with its
    // top left corner at the given point.
    QRect CalcHintRect(const QString& text, const QPoint& topLeft) const;
    // Shows the text in the rectangle.
    void ActivateHint(const QRect& rect, const QString& text);
};

} // namespace zv
