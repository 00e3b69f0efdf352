#pragma once

#include "components/Plattformfarbe.h"
#include "components/vqcClasses.h"
#include "components/zubJSON.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

// What the filter-aware controls share: their options, the contract through
// which a form data handler reads, clears, saves and restores them, and the
// handler's side of that contract.

namespace zv {

enum TStoreOption { soIndex, soValue };
enum TvqcEditType { etAlpha, etAlphaNumeric, etNumeric, etText };

struct TvqcADVOptions
{
    bool IsFilter = true;   // the control takes part in filter saving
    bool IsEditable = true; // the control may be made editable
};

struct TvqcADVOptionsList : TvqcADVOptions
{
    TStoreOption StoreMode = soIndex;
};

class TvqcEditOptions : public TvqPersistent
{
public:
    explicit TvqcEditOptions(QObject* owner = nullptr) : TvqPersistent(owner) {}
    TvqcEditOptions(const TvqcEditOptions&) = default;
    TvqcEditOptions& operator=(const TvqcEditOptions& other);

    TvqcEditType EditType = etText;
    int Decimals = 0;
    QString Suffix;
    QString Prefix;
};

using TvqDataValidateProc = std::function<void(QObject* Sender, TvqValidateResult& AValidate)>;

// The form data handler as the controls see it: it owns the value tree of
// the filter values and may want to hear of every write.
class IvqcHandler
{
public:
    virtual ~IvqcHandler() = default;
    virtual TJSONObject& Tree() = 0;
    // Change notification; a handler without one keeps this.
    virtual void Changed() {}

    void WriteValue(const QString& Path, const QString& Name, const QVariant& Value);
    // The controls read with the default 0.
    QVariant ReadValue(const QString& Path, const QString& Name);
    bool ValueExists(const QString& Path, const QString& Name);
    quint8 ValueKind(const QString& Path, const QString& Name);
    void DeleteValue(const QString& Path, const QString& Name);
};

class IvqcValueControl
{
public:
    virtual ~IvqcValueControl() = default;
    virtual QVariant GetValue() const = 0;
    virtual void SetValue(const QVariant& Value) = 0;
    virtual void SetEditable(bool Editable) = 0;
    virtual void SetLabelObject(QLabel* Label) = 0;
    // Runs the control's check; a collector gathers the outcome of several controls.
    virtual void Validate(TvqValidateResult* Collector) = 0;
    virtual bool IsWritable() const = 0;
    virtual bool IsEditable() const = 0;
};

class IvqcHandlerLink
{
public:
    virtual ~IvqcHandlerLink() = default;
    virtual void SetHandler(IvqcHandler* Handler) = 0;
};

class IvqcFilterControl
{
public:
    virtual ~IvqcFilterControl() = default;
    virtual bool GetIsFilter() const = 0;
    virtual void SetIsFilter(bool IsFilter) = 0;
    virtual QWidget* GetPanel() const = 0;
    virtual void SetPanel(QWidget* Panel) = 0;
    // Flags: bit 0 or bit 1 must be set for anything to happen.
    virtual void SaveFilter(IvqcHandler& Handler, const QString& Path, int Flags, const QString& Name) = 0;
    virtual void RestoreFilter(IvqcHandler& Handler, const QString& Path, int Flags, const QString& Name) = 0;
    virtual void UpdatePanel(bool Show) = 0;
    virtual bool IsEmpty() const = 0;
    virtual void Clear() = 0;
};

// Label and validation handling shared by edit, combo box and check box.
class TvqcValueBase : public IvqcValueControl
{
public:
    explicit TvqcValueBase(QObject* self) : m_self(self) {}

    QLabel* LabelObject() const { return m_label; }
    void SetLabelObject(QLabel* Label) override { m_label = Label; }
    void Validate(TvqValidateResult* Collector) override;

    TvqDataValidateProc OnValidate;

protected:
    QPointer<QLabel> m_label;

private:
    QObject* m_self;
};

// Panel handling and the save/restore frame shared by all filter controls;
// each control says what its filter value is and how to take one back.
class TvqcFilterBase : public IvqcFilterControl
{
public:
    QWidget* GetPanel() const override { return m_panel; }
    void SetPanel(QWidget* Panel) override { m_panel = Panel; }
    void UpdatePanel(bool Show) override;
    void SaveFilter(IvqcHandler& Handler, const QString& Path, int Flags, const QString& Name) override;
    void RestoreFilter(IvqcHandler& Handler, const QString& Path, int Flags, const QString& Name) override;

protected:
    // Whether SaveFilter and RestoreFilter act at all; a control may narrow
    // this beyond IsFilter.
    virtual bool TakesPartInFilter() const { return GetIsFilter(); }
    // The value to save; an invalid QVariant when there is none.
    virtual QVariant FilterValue() const = 0;
    virtual void ApplyFilterValue(const QVariant& Value) = 0;

private:
    bool filterApplies(int Flags) const;

    QPointer<QWidget> m_panel;
};

// Font colours of labels and controls: black, the red of an invalid entry,
// and the grey of text that cannot be edited.
QColor vqcBlack();
QColor vqcRed();
QColor vqcGrey();
void SetTextColor(QWidget* Widget, const QColor& Color);

} // namespace zv
