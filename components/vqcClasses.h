#pragma once

#include <QObject>
#include <QString>

namespace zv {

// Base of option objects that belong to a control: they answer with their owner.
class TvqPersistent
{
public:
    explicit TvqPersistent(QObject* owner = nullptr) : m_owner(owner) {}
    virtual ~TvqPersistent() = default;
    TvqPersistent(const TvqPersistent&) = default;
    // Assigning copies the values, never the owner.
    TvqPersistent& operator=(const TvqPersistent&) { return *this; }

    QObject* GetOwner() const { return m_owner; }

private:
    QObject* m_owner = nullptr;
};

// A data object hung on a combo box item; the combo box frees it with its item.
class TvqValueObject
{
public:
    TvqValueObject() = default;
    virtual ~TvqValueObject() = default;
    TvqValueObject(const TvqValueObject&) = delete;
    TvqValueObject& operator=(const TvqValueObject&) = delete;
};

// The outcome of a validation: handed to OnValidate, and used as the collector
// that gathers the outcome of several controls.
class TvqValidateResult
{
public:
    TvqValidateResult() { Clear(); }

    void Clear();
    // Appends CR LF and the text to Message.
    void AddMessage(const QString& Text);

    bool Valid = true;
    // Two free integers for the caller.
    int Int1 = 0;
    int Int2 = 0;
    QString Message;
};

} // namespace zv
