// The view of the filter-aware controls for the render program.

#include "components/vqcCheckBox.h"
#include "components/vqcComboBox.h"
#include "components/vqcEdit.h"
#include "components/vqcLabel.h"
#include "components/vqcListBox.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>

namespace zv {

// main.cpp repeats this declaration instead of including a header, so name, namespace and
// parameters must stay the same in both places.
QImage filterControlsBild();

namespace {

TvqcLabel* label(const QString& text)
{
    return new TvqcLabel(text);
}

// The options are set before the value, so SetValue() already finds type, decimals, prefix and
// suffix in place. The edit is returned without a parent; adding it to a form layout hands it to
// the group box.
TvqcEdit* edit(TvqcEditType type, int decimals, const QString& prefix, const QString& suffix, const QString& value)
{
    auto* e = new TvqcEdit;
    e->EditOptions().EditType = type;
    e->EditOptions().Decimals = decimals;
    e->EditOptions().Prefix = prefix;
    e->EditOptions().Suffix = suffix;
    e->SetValue(value);
    return e;
}

QGroupBox* edits()
{
    auto* box = new QGroupBox(QStringLiteral("Eingabefelder"));
    auto* form = new QFormLayout(box);
    form->addRow(label(QStringLiteral("Name (Buchstaben)")), edit(etAlpha, 0, {}, {}, QStringLiteral("Müller")));
    form->addRow(label(QStringLiteral("Betrag (2 Stellen)")), edit(etNumeric, 2, QStringLiteral("EUR "), {}, QStringLiteral("12,349")));
    form->addRow(label(QStringLiteral("Provision")), edit(etNumeric, 2, {}, QStringLiteral(" %"), QStringLiteral("0,29")));
    auto* right = edit(etNumeric, 0, {}, {}, QStringLiteral("42"));
    right->SetAlignment(taRightJustify);
    form->addRow(label(QStringLiteral("Anzahl (rechtsbündig)")), right);

    // The label is created ahead of its row because it is needed twice: linked to the edit through
    // SetLabelObject() and placed in the form.
    auto* invalidLabel = label(QStringLiteral("PLZ (ungültig)"));
    auto* invalid = edit(etAlphaNumeric, 0, {}, {}, {});
    invalid->SetLabelObject(invalidLabel);
    // Only a text of exactly five characters is valid. The handler captures the edit's own
    // pointer, so it must not be copied to anything that outlives the edit.
    invalid->OnValidate = [invalid](QObject*, TvqValidateResult& result) {
        result.Valid = invalid->text().size() == 5;
    };
    // Set after the handler, so the rule is in place when the text arrives: "123" has three
    // characters, and 3 == 5 gives Valid = false.
    invalid->setText(QStringLiteral("123"));
    form->addRow(invalidLabel, invalid);

    auto* readOnlyLabel = label(QStringLiteral("Kundennr. (gesperrt)"));
    auto* readOnly = edit(etText, 0, {}, {}, QStringLiteral("10042"));
    readOnly->SetLabelObject(readOnlyLabel);
    readOnly->SetEditable(false);
    form->addRow(readOnlyLabel, readOnly);

    // Locked like the field before, but without SetLabelObject(): the row shows a label that the
    // edit itself is not told about.
    auto* frameless = edit(etText, 0, {}, {}, QStringLiteral("ohne Rahmen"));
    frameless->SetEditable(false);
    form->addRow(label(QStringLiteral("Gesperrt, ohne Label")), frameless);
    return box;
}

QGroupBox* choices()
{
    auto* box = new QGroupBox(QStringLiteral("Auswahl"));
    auto* form = new QFormLayout(box);
    // Each item carries its display text and its value in one string, parted by a tab: "Vertrieb"
    // is shown for 17. The map list is switched on before the items are added.
    auto* mapped = new TvqcComboBox;
    mapped->SetMapList(true);
    for (const char* item : {"Vertrieb\t17", "Einkauf\t4", "Verwaltung\t9"})
        mapped->Items().Add(QString::fromUtf8(item));
    mapped->SetItemIndex(0);
    form->addRow(label(QStringLiteral("Abteilung (Anzeige/Wert)")), mapped);

    auto* disabled = new TvqcComboBox;
    disabled->Items().Add(QStringLiteral("Hamburg"));
    disabled->SetItemIndex(0);
    disabled->SetEditable(false);
    form->addRow(label(QStringLiteral("Region (gesperrt)")), disabled);

    auto* single = new TvqcListBox;
    single->addItems({QStringLiteral("A-Kunde"), QStringLiteral("B-Kunde"), QStringLiteral("C-Kunde")});
    single->SetItemIndex(1);
    single->setMaximumHeight(70);
    form->addRow(label(QStringLiteral("Kategorie")), single);

    auto* multi = new TvqcListBox;
    // Must precede the selections below: in single-selection mode, selecting row 2 would clear row
    // 0.
    multi->setSelectionMode(QAbstractItemView::MultiSelection);
    multi->addItems({QStringLiteral("Angebot.pdf"), QStringLiteral("Preisliste.pdf"), QStringLiteral("Katalog.pdf")});
    multi->item(0)->setSelected(true);
    multi->item(2)->setSelected(true);
    multi->setMaximumHeight(70);
    form->addRow(label(QStringLiteral("Anhänge (mehrere)")), multi);

    // A form row takes one field, so the three boxes share a plain widget; zero margins keep them
    // in line with the fields above.
    auto* checks = new QWidget;
    auto* row = new QHBoxLayout(checks);
    row->setContentsMargins(0, 0, 0, 0);
    auto* checked = new TvqcCheckBox(QStringLiteral("aktiv"));
    checked->setChecked(true);
    auto* grayed = new TvqcCheckBox(QStringLiteral("unbestimmt"));
    // setChecked() knows only true and false, so the third state is set by value.
    grayed->SetValue(2);
    auto* readOnly = new TvqcCheckBox(QStringLiteral("schreibgeschützt"));
    readOnly->setChecked(true);
    readOnly->SetReadOnly(true);
    row->addWidget(checked);
    row->addWidget(grayed);
    row->addWidget(readOnly);
    form->addRow(label(QStringLiteral("Markierung")), checks);
    return box;
}

} // namespace

// The filter-aware controls in their states, side by side.
QImage filterControlsBild()
{
    // The layout makes both group boxes children of this stack window, so all the controls are
    // freed on return; the returned image is independent of them.
    QWidget window;
    window.setObjectName(QStringLiteral("RenderControls"));
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(edits());
    layout->addWidget(choices());
    window.resize(820, 330);
    window.show();
    // Handles the events pending after show(), so that the picture is taken of a laid-out window.
    QApplication::processEvents();
    return window.grab().toImage();
}

} // namespace zv
