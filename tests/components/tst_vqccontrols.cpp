/*
 * Puts the entry controls (edit, combo box, check box, list box and label) under key, mouse,
 * clipboard and input-method events and checks the text, value, colour or state that results. Form
 * supplies a window with a second edit, so that leaving a field can be tested; focus checks need
 * Form::show() to have succeeded first. Input rules stand in data tables that feed the slot of the
 * same name. The later slots cover the filter side: controls save their values into the tree of a
 * Handler under kPath and restore them from there, and a panel shows or hides with the filter
 * controls on it.
 */
#include "components/vqcCheckBox.h"
#include "components/vqcComboBox.h"
#include "components/vqcEdit.h"
#include "components/vqcLabel.h"
#include "components/vqcListBox.h"
#include "tests/components/FilterHandler.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace zv;

namespace {

// A shown, active window with the control under test and a second edit that
// takes the focus when the control is left.
struct Form
{
    // Stands first because the layout is built on it. The window owns the layout and the widgets
    // put into it, so tests do not delete their controls and must not use them once the Form is
    // gone.
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* other = new QLineEdit;

    Form() { layout->addWidget(other); }

    // Inserts at the top, so a control added later stands above the earlier ones and the spare
    // edit stays last. The type is kept, so creating and adding fit into one expression.
    template <typename T>
    T* add(T* widget)
    {
        layout->insertWidget(0, widget);
        return widget;
    }

    // Focus events reach a field only in an active window. False means the window did not become
    // active in time, so callers check the result before they go on.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// The edit belongs to the form. Kind, decimals, prefix and suffix are written straight into the
// options before any text is set.
TvqcEdit* makeEdit(Form& form, TvqcEditType type, int decimals, const QString& prefix = {}, const QString& suffix = {})
{
    auto* edit = form.add(new TvqcEdit);
    edit->EditOptions().EditType = type;
    edit->EditOptions().Decimals = decimals;
    edit->EditOptions().Prefix = prefix;
    edit->EditOptions().Suffix = suffix;
    return edit;
}

// Key code and text are given separately, because keyClicks works out both from a single 8-bit
// character.
void typeUmlaut(QWidget* widget, Qt::Key key, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, widget, key, text, Qt::NoModifier);
}

// Overwrites the system clipboard, so a test sets its clip anew for each paste and does not rely
// on an earlier one.
void pasteWithKeys(QWidget* widget, const QString& clip)
{
    QGuiApplication::clipboard()->setText(clip);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

// Clicks the box itself; a click beside its text does not toggle it.
void clickIndicator(QCheckBox* box)
{
    QStyleOptionButton option;
    // Takes size, state and direction from the box, from which the style works out where the
    // indicator lies. The box needs its final size for this, so it has to be shown first.
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// WindowText is the role a label draws its text with.
QColor textColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// Counts its living instances in a variable of the test, so that the moment a list frees its
// objects can be seen. The counter is held by reference and has to outlive the objects.
class CountedObject : public TvqValueObject
{
public:
    explicit CountedObject(int& alive) : m_alive(alive) { ++m_alive; }
    ~CountedObject() override { --m_alive; }

private:
    int& m_alive;
};

const QString kPath = QStringLiteral("/Adressen/Filter");

} // namespace

// Lets the enum travel through the test table in a QVariant. The macro has to stand outside any
// namespace and name the type in full.
Q_DECLARE_METATYPE(zv::TvqcEditType)

class TstVqcControls : public QObject
{
    Q_OBJECT

private slots:
    void typedInputIsFilteredByKind_data()
    {
        QTest::addColumn<TvqcEditType>("type");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("numbersOnly");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alpha") << etAlpha << 0 << false << "Ab c1-.,?" << "Ab c";
        QTest::newRow("alphanumeric") << etAlphaNumeric << 0 << false << "Ab1 c-2." << "Ab1 c2";
        // Without decimals the comma has no place in the number, so comma, point, letter, blank
        // and minus are dropped alike and the digits close up.
        QTest::newRow("numeric") << etNumeric << 0 << false << "12a,3.4 -" << "1234";
        QTest::newRow("decimals: point becomes comma") << etNumeric << 2 << false << "12.5" << "12,5";
        // The first comma stays. The second one, and the point that would turn into a third, are
        // dropped: "1,2" + "3" + "4".
        QTest::newRow("decimals: one comma") << etNumeric << 2 << false << "1,2,3.4" << "1,234";
        QTest::newRow("decimals: letters") << etNumeric << 2 << false << "x7e1" << "71";
        QTest::newRow("text") << etText << 0 << false << "a1-.?, " << "a1-.?, ";
        // The field is free text by kind; the switch for digits is separate and narrows it.
        QTest::newRow("numbers only") << etText << 0 << true << "a1b2." << "12";
    }

    void typedInputIsFilteredByKind()
    {
        QFETCH(TvqcEditType, type);
        QFETCH(int, decimals);
        QFETCH(bool, numbersOnly);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Form form;
        TvqcEdit* edit = makeEdit(form, type, decimals);
        edit->SetNumbersOnly(numbersOnly);
        QVERIFY(form.show());
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), expected);
        // Backspace arrives as a key event too and has to pass the filter, whatever kind of
        // character the field accepts.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), expected.chopped(1));
    }

    void alphaTakesUmlautsButNotSharpS()
    {
        Form form;
        TvqcEdit* alpha = makeEdit(form, etAlpha, 0);
        TvqcEdit* numeric = makeEdit(form, etNumeric, 2);
        QVERIFY(form.show());
        alpha->setFocus();
        typeUmlaut(alpha, Qt::Key_Adiaeresis, QStringLiteral("Ä"));
        typeUmlaut(alpha, Qt::Key_Space, QStringLiteral(" "));
        typeUmlaut(alpha, Qt::Key_Udiaeresis, QStringLiteral("ü"));
        // Umlauts and the blank count as letters for this field, "ß" does not, so the text keeps
        // its three characters.
        typeUmlaut(alpha, Qt::Key_ssharp, QStringLiteral("ß"));
        QCOMPARE(alpha->text(), QStringLiteral("Ä ü"));
        // A field for numbers has to refuse letters outside ASCII as well.
        numeric->setFocus();
        typeUmlaut(numeric, Qt::Key_Odiaeresis, QStringLiteral("ö"));
        QCOMPARE(numeric->text(), QString());
    }

    void pasteObeysTheFieldsRule_data()
    {
        QTest::addColumn<TvqcEditType>("type");
        QTest::addColumn<int>("decimals");
        // "before" is the text in the field, "after" the text right after the paste, "left" the
        // text once the focus has gone.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("left");
        QTest::newRow("number with point") << etNumeric << 2 << "" << "12.50" << "12,50" << "12,50";
        // The refused clip leaves the field empty. Leaving it then writes the zero with the set
        // number of decimals.
        QTest::newRow("no number") << etNumeric << 2 << "" << "abc" << "" << "0,00";
        // A cell copied from a table brings a line end along; it is cut off and does not spoil the
        // number.
        QTest::newRow("table cell") << etNumeric << 2 << "" << "12,5\r\n" << "12,5" << "12,50";
        // A blank inside the number makes the whole clip unusable, so the 7 stays alone and is
        // filled up on leaving.
        QTest::newRow("number with blank") << etNumeric << 2 << "7" << "1 000" << "7" << "7,00";
        // The clip is a valid number by itself. What counts is the text that would result:
        // "1,52,5" has two commas.
        QTest::newRow("second comma") << etNumeric << 2 << "1,5" << "2,5" << "1,5" << "1,50";
        // The thousands point would become a comma like any other point, and two commas are no
        // number.
        QTest::newRow("thousands") << etNumeric << 2 << "" << "1.234,56" << "" << "0,00";
        QTest::newRow("negative") << etNumeric << 2 << "" << "-3" << "" << "0,00";
        QTest::newRow("whole number") << etNumeric << 0 << "1" << "23" << "123" << "123";
        // A field without decimals refuses the comma and, unlike the ones above, stays empty when
        // it is left.
        QTest::newRow("whole number, comma") << etNumeric << 0 << "" << "2,3" << "" << "";
        QTest::newRow("letters") << etAlpha << 0 << "" << "Hans Müller" << "Hans Müller" << "Hans Müller";
        // Typing drops the single wrong character, pasting refuses the whole clip. One digit is
        // enough to keep "Meier" out.
        QTest::newRow("letters with digit") << etAlpha << 0 << "Hans" << "Meier2" << "Hans" << "Hans";
        QTest::newRow("text") << etText << 0 << "a" << "-1/ß" << "a-1/ß" << "a-1/ß";
    }

    void pasteObeysTheFieldsRule()
    {
        QFETCH(TvqcEditType, type);
        QFETCH(int, decimals);
        QFETCH(QString, before);
        QFETCH(QString, clip);
        QFETCH(QString, after);
        QFETCH(QString, left);
        Form form;
        TvqcEdit* edit = makeEdit(form, type, decimals);
        QVERIFY(form.show());
        edit->setFocus();
        // setText puts the caret at the end, so the clip is appended: "1" and "23" give "123".
        edit->setText(before);
        pasteWithKeys(edit, clip);
        QCOMPARE(edit->text(), after);

        // The context menu's paste follows the same rule.
        edit->setText(before);
        QGuiApplication::clipboard()->setText(clip);
        // The caller owns the menu, so the pointer frees it at the end of the slot.
        const std::unique_ptr<QMenu> menu(edit->createFilteredContextMenu());
        // The paste action is found by the object name Qt gives it, which does not change with the
        // language as its text does.
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-paste"))
                paste = action;
        }
        QVERIFY(paste);
        paste->trigger();
        QCOMPARE(edit->text(), after);

        // Leaving the field formats what is there and never fails.
        form.other->setFocus();
        QCOMPARE(edit->text(), left);
    }

    // Invisible format characters and private-use characters are neither
    // letters nor digits: typed they are dropped, pasted they refuse the clip.
    void formatAndPrivateUseCharactersAreRefused_data()
    {
        QTest::addColumn<TvqcEditType>("type");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("numbersOnly");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        // The input is UTF-16, so invisible characters can be written as escapes in the table and
        // be seen there.
        const auto row = [](const char* tag, TvqcEditType type, int decimals, bool numbersOnly,
                            const char16_t* input, const char* typed, const char* pasted) {
            QTest::newRow(tag) << type << decimals << numbersOnly << QStringView(input).toString()
                               << QString::fromUtf8(typed) << QString::fromUtf8(pasted);
        };
        // The first two rows hold ordinary input that passes all three ways, so the empty results
        // further down come from the special characters and not from the way of sending.
        row("clean letters", etAlpha, 0, false, u"Ab c", "Ab c", "Ab c");
        row("clean number", etNumeric, 2, false, u"5,7", "5,7", "5,7");
        row("number, soft hyphen", etNumeric, 0, false, u"1\u00AD2", "12", "");
        row("number, zero-width space", etNumeric, 0, false, u"3\u200B4", "34", "");
        row("decimals, private use", etNumeric, 2, false, u"5,\uE0007", "5,7", "");
        row("decimals, byte order mark", etNumeric, 2, false, u"\uFEFF8", "8", "");
        row("letters, soft hyphen", etAlpha, 0, false, u"Ab\u00ADc", "Abc", "");
        row("letters, private use", etAlpha, 0, false, u"A\uE000\uF8FFb", "Ab", "");
        row("letters, right-to-left override", etAlpha, 0, false, u"ab\u202Ecd", "abcd", "");
        // Lies beyond 16 bits and takes two code units in a QString. The slot types by code point,
        // so both halves arrive in one key event and are dropped together.
        row("letters, supplementary private use", etAlpha, 0, false, u"x\U000F0000y", "xy", "");
        row("letters and digits, zero-width space", etAlphaNumeric, 0, false, u"a\u200B1", "a1", "");
        row("digits only, zero-width joiner", etText, 0, true, u"1\u200D2", "12", "");
        row("digits only, private use", etText, 0, true, u"\uE0019", "9", "");
    }

    void formatAndPrivateUseCharactersAreRefused()
    {
        QFETCH(TvqcEditType, type);
        QFETCH(int, decimals);
        QFETCH(bool, numbersOnly);
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        Form form;
        TvqcEdit* edit = makeEdit(form, type, decimals);
        edit->SetNumbersOnly(numbersOnly);
        QVERIFY(form.show());
        edit->setFocus();
        // One key event per character, as a keyboard or a compose key sends it.
        for (const char32_t c : input.toUcs4())
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
        QCOMPARE(edit->text(), typed);

        edit->clear();
        // An input method delivers its text in one piece. It is judged like a paste, as a whole,
        // which is why it shares the expected column with the clipboard.
        QInputMethodEvent composed;
        composed.setCommitString(input);
        QApplication::sendEvent(edit, &composed);
        QCOMPARE(edit->text(), pasted);

        edit->clear();
        pasteWithKeys(edit, input);
        QCOMPARE(edit->text(), pasted);
    }

    // Only systems with a selection clipboard (X11) paste with the middle button.
    void middleButtonPasteObeysTheFilter()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("no selection clipboard on this platform");
        Form form;
        TvqcEdit* numeric = makeEdit(form, etNumeric, 0);
        TvqcEdit* text = makeEdit(form, etText, 0);
        QVERIFY(form.show());
        // Both selections are refused whole: the first has a soft hyphen between its digits, the
        // second has no digit at all. The field stays empty both times, so the next round starts
        // clean.
        for (const QString& selection : {QStringLiteral("12\u00AD3"), QStringLiteral("abc")}) {
            clipboard->setText(selection, QClipboard::Selection);
            // The selection may be taken over a little later, so the test waits until it reads
            // back. A click before that could paste the old text.
            QTRY_COMPARE(clipboard->text(QClipboard::Selection), selection);
            QTest::mouseClick(numeric, Qt::MiddleButton);
            QCOMPARE(numeric->text(), QString());
        }
        clipboard->setText(QStringLiteral("45"), QClipboard::Selection);
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("45"));
        QTest::mouseClick(numeric, Qt::MiddleButton);
        QCOMPARE(numeric->text(), QStringLiteral("45"));
        clipboard->setText(QStringLiteral("a\u00ADb"), QClipboard::Selection);
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("a\u00ADb"));
        QTest::mouseClick(text, Qt::MiddleButton);
        QCOMPARE(text->text(), QStringLiteral("a\u00ADb")); // free text takes it as it is
    }

    void leavingFormatsDecimalsPrefixAndSuffix_data()
    {
        QTest::addColumn<TvqcEditType>("type");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("typed");
        // "shown" is the text after leaving, with prefix and suffix; "value" is the same without
        // them, both from GetValue and back in the field.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("value");
        // The third decimal is cut off; rounding would give "12,35".
        QTest::newRow("cut, not rounded") << etNumeric << 2 << "" << "" << "12,349" << "12,34" << "12,34";
        QTest::newRow("empty") << etNumeric << 2 << "" << "" << "" << "0,00" << "0,00";
        // In binary floating point 0.29 * 100 is slightly less than 29, and cutting that off would
        // show "0,28". The same holds for 1.15 in the next row, which would turn into "1,14".
        QTest::newRow("0,29 stays") << etNumeric << 2 << "" << "" << "0,29" << "0,29" << "0,29";
        QTest::newRow("1,15 stays") << etNumeric << 2 << "" << "" << "1.15" << "1,15" << "1,15";
        QTest::newRow("trailing comma") << etNumeric << 2 << "" << "" << "5," << "5,00" << "5,00";
        // The missing zero before the comma is put in and the decimals are filled up to three.
        QTest::newRow("leading comma") << etNumeric << 3 << "" << "" << ",5" << "0,500" << "0,500";
        QTest::newRow("prefix") << etNumeric << 2 << "EUR " << "" << "5" << "EUR 5,00" << "5,00";
        // Cut to one decimal first, then the suffix is added; the value keeps the cut and not the
        // typed digits.
        QTest::newRow("suffix") << etNumeric << 1 << "" << " %" << "19,99" << "19,9 %" << "19,9";
        // Without decimals leaving does not reformat the digits, so leading zeros stay.
        QTest::newRow("whole numbers untouched") << etNumeric << 0 << "" << "" << "007" << "007" << "007";
        QTest::newRow("text with suffix") << etText << 0 << "" << " km" << "12" << "12 km" << "12";
        // These 21 digits are more than a 64-bit integer can hold. The text stays as typed,
        // without decimals, and no digit is lost.
        QTest::newRow("too long for a number") << etNumeric << 2 << "" << "" << "123456789012345678901"
                                               << "123456789012345678901" << "123456789012345678901";
    }

    void leavingFormatsDecimalsPrefixAndSuffix()
    {
        QFETCH(TvqcEditType, type);
        QFETCH(int, decimals);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        Form form;
        TvqcEdit* edit = makeEdit(form, type, decimals, prefix, suffix);
        QVERIFY(form.show());
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        form.other->setFocus();
        QCOMPARE(edit->text(), shown);
        // The value is a string in the shown notation with its comma, not a number.
        QCOMPARE(edit->GetValue(), QVariant(value));
        // Back in the field, prefix and suffix are gone.
        edit->setFocus();
        QCOMPARE(edit->text(), value);
    }

    void prefixIsHiddenWhileFocused()
    {
        Form form;
        TvqcEdit* edit = makeEdit(form, etNumeric, 0, QStringLiteral("EUR "));
        QVERIFY(form.show());
        // Set from outside the field and with its prefix; GetValue has to take the prefix off
        // again.
        edit->setText(QStringLiteral("EUR 5"));
        QCOMPARE(edit->GetValue(), QVariant(QStringLiteral("5")));
        edit->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("5"));
        // A programme-set text that is no number survives leaving the field.
        edit->setText(QStringLiteral("abc"));
        form.other->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("EUR abc"));
        // SetValue shows the value as it looks outside the field.
        TvqcEdit* amount = makeEdit(form, etNumeric, 2, {}, QStringLiteral(" €"));
        // A number goes in, the formatted text with decimals and suffix shows at once, without the
        // field having been entered or left.
        amount->SetValue(QVariant(3));
        QCOMPARE(amount->text(), QStringLiteral("3,00 €"));
        QCOMPARE(amount->GetValue(), QVariant(QStringLiteral("3,00")));
    }

    void firstFieldOfAWindowIsEnteredOnce()
    {
        // The window hands its first field the focus when it becomes active.
        Form form;
        TvqcEdit* edit = makeEdit(form, etNumeric, 2, QStringLiteral("EUR "), QStringLiteral(" netto"));
        // The field is not focused yet, so the value shows with prefix, decimals and suffix.
        edit->SetValue(QStringLiteral("5"));
        QCOMPARE(edit->text(), QStringLiteral("EUR 5,00 netto"));
        // Before the window is shown this only marks the field. The focus itself arrives when the
        // window becomes active.
        edit->setFocus();
        QVERIFY(form.show());
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("5,00"));
        form.other->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("EUR 5,00 netto"));
        // Now no field has the focus. The edit still has to take the new value in its outside
        // form, with prefix and suffix.
        form.other->clearFocus();
        edit->SetValue(QStringLiteral("7"));
        QCOMPARE(edit->text(), QStringLiteral("EUR 7,00 netto"));
    }

    void validationColoursTheLabelAndFillsTheCollector()
    {
        Form form;
        auto* label = form.add(new TvqcLabel(QStringLiteral("PLZ")));
        TvqcEdit* edit = makeEdit(form, etAlphaNumeric, 0);
        auto* combo = form.add(new TvqcComboBox);
        auto* comboLabel = form.add(new TvqcLabel(QStringLiteral("Region")));
        combo->Items().Add(QStringLiteral("Nord"));
        combo->Items().Add(QStringLiteral("Süd"));
        // A combo box selects its first item by itself when it is filled, so the selection is
        // taken back.
        combo->SetItemIndex(-1);

        const QColor untouched = textColor(label);
        edit->SetLabelObject(label);
        edit->setText(QStringLiteral("1"));
        QCOMPARE(textColor(label), untouched); // no OnValidate: no check

        int calls = 0;
        // Runs on each later change of the text. The result comes in valid and without a message,
        // so the handler has to report just the faults.
        edit->OnValidate = [&](QObject* sender, TvqValidateResult& result) {
            ++calls;
            QCOMPARE(sender, edit);
            QVERIFY(result.Valid && result.Message.isEmpty());
            if (edit->text().size() != 5) {
                result.Valid = false;
                result.AddMessage(QStringLiteral("PLZ muss fünf Stellen haben"));
            }
        };
        edit->setText(QStringLiteral("123"));
        QCOMPARE(textColor(label), QColor(255, 0, 0));
        edit->setText(QStringLiteral("12345"));
        // A passed check paints the label black; a failed one has painted it red.
        QCOMPARE(textColor(label), QColor(Qt::black));
        // One call per setText since the handler was set.
        QCOMPARE(calls, 2);

        combo->SetLabelObject(comboLabel);
        // Reports the fault without a message, which matters for the collector below.
        combo->OnValidate = [&](QObject*, TvqValidateResult& result) { result.Valid = combo->ItemIndex() >= 0; };
        combo->SetItemIndex(1);
        QCOMPARE(textColor(comboLabel), QColor(Qt::black));
        combo->SetItemIndex(-1);
        QCOMPARE(textColor(comboLabel), QColor(255, 0, 0));

        edit->setText(QStringLiteral("1"));
        // One collector goes through several controls and gathers their faults.
        TvqValidateResult collector;
        edit->Validate(&collector);
        combo->Validate(&collector);
        QVERIFY(!collector.Valid);
        // Two line breaks stand before the message, even as the first one. The combo box is
        // invalid too but has no message, so it adds no text.
        QCOMPARE(collector.Message, QStringLiteral("\r\n\r\nPLZ muss fünf Stellen haben"));
        // A fresh collector is needed, as the other one is already marked invalid.
        TvqValidateResult allGood;
        combo->SetItemIndex(0);
        combo->Validate(&allGood);
        QVERIFY(allGood.Valid);
    }

    void editableStateOfTheEdit()
    {
        Form form;
        auto* label = form.add(new TvqcLabel(QStringLiteral("Name")));
        TvqcEdit* withLabel = makeEdit(form, etText, 0);
        TvqcEdit* withoutLabel = makeEdit(form, etText, 0);
        TvqcEdit* locked = makeEdit(form, etText, 0);
        withLabel->SetLabelObject(label);
        locked->ADVOptions().IsEditable = false;
        QVERIFY(form.show());

        // With a label attached, the lock greys both the label and the text of the field.
        withLabel->SetEditable(false);
        QVERIFY(withLabel->isReadOnly());
        QVERIFY(!withLabel->IsWritable());
        QCOMPARE(textColor(label), vqcGrey());
        QCOMPARE(withLabel->palette().color(QPalette::Text), vqcGrey());
        withLabel->setFocus();
        QTest::keyClicks(withLabel, "abc");
        QCOMPARE(withLabel->text(), QString());
        withLabel->SetEditable(true);
        QCOMPARE(textColor(label), QColor(Qt::black));
        // The focus has stayed in the field, so the same keys now get through.
        QTest::keyClicks(withLabel, "abc");
        QCOMPARE(withLabel->text(), QStringLiteral("abc"));

        // Without a label the frame shows the state: it goes with the lock and comes back with the
        // release.
        withoutLabel->SetEditable(false);
        QVERIFY(withoutLabel->isReadOnly());
        QVERIFY(!withoutLabel->hasFrame());
        withoutLabel->SetEditable(true);
        QVERIFY(withoutLabel->hasFrame());

        // With IsEditable off, SetEditable(true) lifts the read-only state but the text stays
        // grey. The combo box below goes further and stays disabled.
        locked->SetEditable(true);
        QVERIFY(!locked->isReadOnly());
        QCOMPARE(locked->palette().color(QPalette::Text), vqcGrey());

        TvqcComboBox combo;
        combo.SetEditable(false);
        QVERIFY(!combo.isEnabled());
        combo.ADVOptions().IsEditable = false;
        combo.SetEditable(true);
        QVERIFY(!combo.isEnabled());
    }

    void alignment()
    {
        TvqcEdit edit;
        edit.SetAlignment(taRightJustify);
        // The alignment of a line edit has a vertical part as well, which the mask leaves out.
        QCOMPARE(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        edit.SetAlignment(taCenter);
        QCOMPARE(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }

    void comboBoxShowsCaptionsOfDisplayValueItems()
    {
        Form form;
        auto* combo = form.add(new TvqcComboBox);
        // With the map list on, an item is read as caption and value with a tab between them; the
        // box shows the caption and works with the value.
        combo->SetMapList(true);
        combo->Items().Add(QStringLiteral("Vertrieb\t17"));
        // The split is at the first tab, so the second one stays in the value: "4\tx".
        combo->Items().Add(QStringLiteral("Einkauf\t4\tx"));
        combo->addItem(QStringLiteral("Lager")); // added past the item list: no value part
        QVERIFY(form.show());

        QCOMPARE(combo->itemText(0), QStringLiteral("Vertrieb"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Einkauf"));
        // The item list keeps the whole text; only the display is shortened.
        QCOMPARE(combo->Items().Strings(1), QStringLiteral("Einkauf\t4\tx"));
        QCOMPARE(combo->ItemValue(1), QStringLiteral("4\tx"));
        combo->SetItemIndex(0);
        QCOMPARE(combo->currentText(), QStringLiteral("Vertrieb"));
        QCOMPARE(combo->GetValue(), QVariant(QStringLiteral("17")));
        // SetValue looks for the value part. A value no item has, like the 99 below, takes the
        // selection away.
        combo->SetValue(QStringLiteral("4\tx"));
        QCOMPARE(combo->ItemIndex(), 1);
        combo->SetValue(QStringLiteral("99"));
        QCOMPARE(combo->ItemIndex(), -1);

        // The item list compares whole texts without regard to case, so the caption alone is not
        // found.
        QCOMPARE(combo->Items().IndexOf(QStringLiteral("vertrieb\t17")), 0);
        QCOMPARE(combo->Items().IndexOf(QStringLiteral("Vertrieb")), -1);

        // Without MapList the whole text shows again.
        combo->SetMapList(false);
        QCOMPARE(combo->itemText(0), QStringLiteral("Vertrieb\t17"));
        // The old items have no "|" and show whole under the new splitter, tab included.
        // "Vertrieb" has moved to index 1 because of the item put in before it.
        combo->SetMapListSplitter(QLatin1Char('|'));
        combo->Items().Insert(0, QStringLiteral("Alle|0"));
        combo->SetMapList(true);
        QCOMPARE(combo->itemText(0), QStringLiteral("Alle"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Vertrieb\t17"));

        // The popup lists the captions.
        combo->showPopup();
        // Read from the view's own model, as the popup could show other texts than the closed box.
        QCOMPARE(combo->view()->model()->index(0, 0).data().toString(), QStringLiteral("Alle"));
        combo->hidePopup();
    }

    void comboBoxItemsFreeTheirObjectsAndKeepTheEditText()
    {
        // Declared outside the block, because the combo box still counts down in it when it is
        // destroyed there.
        int alive = 0;
        {
            TvqcComboBox combo;
            combo.setEditable(true);
            combo.Items().AddObject(QStringLiteral("A"), new CountedObject(alive));
            combo.Items().AddObject(QStringLiteral("B"), new CountedObject(alive));
            combo.Items().AddObject(QStringLiteral("C"), new CountedObject(alive));
            QCOMPARE(alive, 3);
            QVERIFY(combo.Items().Objects(1));
            // Deleting an item frees its object and moves the others up.
            combo.Items().Delete(0);
            QCOMPARE(alive, 2);
            QCOMPARE(combo.Items().Strings(0), QStringLiteral("B"));

            combo.setEditText(QStringLiteral("getippt"));
            // Drawing is off from here until EndUpdate, so the two calls have to come in pairs.
            combo.Items().BeginUpdate();
            combo.Items().Clear();
            QVERIFY(!combo.updatesEnabled());
            combo.Items().EndUpdate();
            QVERIFY(combo.updatesEnabled());
            QCOMPARE(alive, 0);
            QCOMPARE(combo.Items().Count(), 0);
            // Clearing the items leaves the text the user has typed.
            QCOMPARE(combo.currentText(), QStringLiteral("getippt"));

            // One object is left in the list on purpose, so that the end of the block has
            // something to free.
            combo.Items().AddObject(QStringLiteral("D"), new CountedObject(alive));
        }
        QCOMPARE(alive, 0); // freed with the combo box
    }

    void readOnlyCheckBoxIgnoresClicksAndKeys()
    {
        Form form;
        auto* box = form.add(new TvqcCheckBox(QStringLiteral("aktiv")));
        QVERIFY(form.show());
        box->SetReadOnly(true);
        // Set up after the lock, so it records just what click and key bring about.
        QSignalSpy toggled(box, &QCheckBox::toggled);
        clickIndicator(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        QVERIFY(!box->IsWritable());
        QCOMPARE(toggled.count(), 0);

        box->setChecked(true); // the programme may still set it
        QVERIFY(box->isChecked());
        box->SetReadOnly(false);
        // The box is checked at this point, so a click that works has to clear it.
        clickIndicator(box);
        QVERIFY(!box->isChecked());

        // A second lock, independent of ReadOnly. The box is unchecked, so a key that got through
        // would show as a check mark.
        box->ADVOptions().IsEditable = false;
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());

        box->ADVOptions().IsEditable = true;
        box->SetEditable(false);
        // SetEditable(false) works through ReadOnly, and SetEditable(true) releases it again.
        QVERIFY(box->ReadOnly());
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        box->SetEditable(true);
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
    }

    void filterValuesAreSavedAndRestored()
    {
        Form form;
        TvqcEdit* edit = makeEdit(form, etNumeric, 2, QStringLiteral("EUR "));
        auto* list = form.add(new TvqcComboBox);
        list->SetMapList(true);
        list->Items().Add(QStringLiteral("Vertrieb\t17"));
        list->Items().Add(QStringLiteral("Einkauf\t4"));
        auto* typed = form.add(new TvqcComboBox);
        typed->setEditable(true);
        auto* check = form.add(new TvqcCheckBox(QStringLiteral("aktiv")));
        auto* grayed = form.add(new TvqcCheckBox(QStringLiteral("egal")));
        auto* single = form.add(new TvqcListBox);
        auto* singleText = form.add(new TvqcListBox);
        auto* multi = form.add(new TvqcListBox);
        auto* multiText = form.add(new TvqcListBox);
        const QStringList items{QStringLiteral("A-Kunde"), QStringLiteral("B-Kunde"), QStringLiteral("C-Kunde")};
        for (TvqcListBox* box : {single, singleText, multi, multiText})
            box->addItems(items);
        // Switches the list from storing positions to storing texts. Both forms are tested for
        // single and multiple selection.
        singleText->SetStoreOption(soValue);
        multi->setSelectionMode(QAbstractItemView::MultiSelection);
        multiText->setSelectionMode(QAbstractItemView::MultiSelection);
        multiText->SetStoreOption(soValue);

        edit->SetValue(QStringLiteral("12,5"));
        list->SetItemIndex(1);
        typed->setEditText(QStringLiteral("Ber"));
        check->setChecked(true);
        // setCheckState turns on the third state by itself; no separate call is needed.
        grayed->setCheckState(Qt::PartiallyChecked);
        single->SetItemIndex(2);
        singleText->SetItemIndex(1);
        multi->item(0)->setSelected(true);
        multi->item(2)->setSelected(true);
        multiText->item(1)->setSelected(true);

        // The name is the key in the tree. The loops below know the controls only through the
        // common interface, so a new kind of control just needs a line here and its expected
        // value.
        const QList<std::pair<IvqcFilterControl*, QString>> controls{
            {edit, QStringLiteral("edBetrag")},   {list, QStringLiteral("cbAbteilung")},
            {typed, QStringLiteral("cbOrt")},     {check, QStringLiteral("cbAktiv")},
            {grayed, QStringLiteral("cbEgal")},   {single, QStringLiteral("lbKategorie")},
            {singleText, QStringLiteral("lbText")}, {multi, QStringLiteral("lbMehrere")},
            {multiText, QStringLiteral("lbMehrereText")}};
        Handler handler;
        for (const auto& [control, name] : controls)
            control->SaveFilter(handler, kPath, 1, name);

        // Reads straight from the tree, so the stored form is checked apart from the way back into
        // the control.
        auto stored = [&](const char* name) { return ReadValue(handler.tree, kPath, QString::fromLatin1(name)); };
        // The value goes in with its decimals but without the prefix.
        QCOMPARE(stored("edBetrag"), QVariant(QStringLiteral("12,50")));
        // The whole item text is stored, caption and value part together.
        QCOMPARE(stored("cbAbteilung"), QVariant(QStringLiteral("Einkauf\t4")));
        QCOMPARE(stored("cbOrt"), QVariant(QStringLiteral("Ber")));
        QCOMPARE(stored("cbAktiv"), QVariant(true));
        // The entry has to be a real boolean in the tree, which the comparison of the value alone
        // would not settle.
        QCOMPARE(ValueKind(handler.tree, kPath, QStringLiteral("cbAktiv")), quint8(jkBoolean));
        // The third state is stored as the number 2. This is not Qt's own number, where partially
        // checked is 1 and checked is 2, so restoring must not cast it.
        QCOMPARE(stored("cbEgal"), QVariant(2));
        QCOMPARE(stored("lbKategorie"), QVariant(2));
        QCOMPARE(stored("lbText"), QVariant(QStringLiteral("B-Kunde")));
        // Multiple selection gives an array, of positions here and of texts in the next line, even
        // with one entry.
        QCOMPARE(stored("lbMehrere"), QVariant(QVariantList{0, 2}));
        QCOMPARE(stored("lbMehrereText"), QVariant(QVariantList{QStringLiteral("B-Kunde")}));
        QCOMPARE(handler.changes, controls.size());

        // Emptied first, so that a control RestoreFilter does not fill cannot pass with its old
        // content.
        for (const auto& [control, name] : controls) {
            control->Clear();
            QVERIFY2(control->IsEmpty(), qPrintable(name));
        }
        for (const auto& [control, name] : controls)
            control->RestoreFilter(handler, kPath, 2, name);

        QCOMPARE(edit->text(), QStringLiteral("EUR 12,50"));
        QCOMPARE(list->ItemIndex(), 1);
        QCOMPARE(typed->currentText(), QStringLiteral("Ber"));
        QCOMPARE(check->checkState(), Qt::Checked);
        QCOMPARE(grayed->checkState(), Qt::PartiallyChecked);
        QCOMPARE(single->ItemIndex(), 2);
        QCOMPARE(singleText->ItemIndex(), 1);
        QCOMPARE(multi->selectedItems().size(), 2);
        QVERIFY(multi->item(0)->isSelected() && multi->item(2)->isSelected());
        QCOMPARE(multiText->selectedItems().size(), 1);
        QVERIFY(multiText->item(1)->isSelected());
    }

    void filterEdgeCases()
    {
        Handler handler;
        TvqcEdit edit;
        TvqcListBox single;
        single.addItems({QStringLiteral("A"), QStringLiteral("B")});
        TvqcListBox multi;
        multi.setSelectionMode(QAbstractItemView::MultiSelection);
        multi.addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        TvqcComboBox combo;
        combo.Items().Add(QStringLiteral("Nord"));

        // Without bit 0 or 1, or with IsFilter off, nothing is written.
        edit.setText(QStringLiteral("x"));
        // The value 4 has neither of the two low bits. The next save has both of them, but the
        // control is switched off as a filter.
        edit.SaveFilter(handler, kPath, 4, QStringLiteral("ed"));
        edit.SetIsFilter(false);
        edit.SaveFilter(handler, kPath, 3, QStringLiteral("ed"));
        QCOMPARE(EntryCount(handler.tree), 0);
        QCOMPARE(handler.changes, 0);
        edit.SetIsFilter(true);

        // An emptied control removes its old value, so restoring leaves it empty.
        edit.SaveFilter(handler, kPath, 1, QStringLiteral("ed"));
        QVERIFY(ValueExists(handler.tree, kPath, QStringLiteral("ed")));
        edit.Clear();
        edit.SaveFilter(handler, kPath, 1, QStringLiteral("ed"));
        QVERIFY(!ValueExists(handler.tree, kPath, QStringLiteral("ed")));
        // Gives the restore something to clear: a missing entry has to empty the field and not
        // leave it as it is.
        edit.setText(QStringLiteral("alt"));
        edit.RestoreFilter(handler, kPath, 1, QStringLiteral("ed"));
        QCOMPARE(edit.text(), QString());

        // A single-select list without selection saves -1; multi-select saves nothing.
        single.SaveFilter(handler, kPath, 1, QStringLiteral("lb"));
        QCOMPARE(ReadValue(handler.tree, kPath, QStringLiteral("lb")), QVariant(-1));
        multi.SaveFilter(handler, kPath, 1, QStringLiteral("lbm"));
        QVERIFY(!ValueExists(handler.tree, kPath, QStringLiteral("lbm")));

        // Array elements out of range or unknown are passed over.
        WriteValue(handler.tree, kPath, QStringLiteral("lbm"), QVariantList{5, -1, 1, QStringLiteral("C"), QStringLiteral("X")});
        // With three items, 5 and -1 are out of range and "X" is unknown. The number 1 selects "B"
        // and the text "C" its item, so positions and texts may be mixed in one array.
        multi.RestoreFilter(handler, kPath, 1, QStringLiteral("lbm"));
        QVERIFY(!multi.item(0)->isSelected() && multi.item(1)->isSelected() && multi.item(2)->isSelected());

        // "[none]" and unknown texts leave a list-style combo box without selection.
        combo.SetItemIndex(0);
        WriteValue(handler.tree, kPath, QStringLiteral("cb"), QStringLiteral("[none]"));
        combo.RestoreFilter(handler, kPath, 1, QStringLiteral("cb"));
        QCOMPARE(combo.ItemIndex(), -1);
        // Found despite the small letter, so the text is compared without regard to case.
        WriteValue(handler.tree, kPath, QStringLiteral("cb"), QStringLiteral("nord"));
        combo.RestoreFilter(handler, kPath, 1, QStringLiteral("cb"));
        QCOMPARE(combo.ItemIndex(), 0);
    }

    void panelFollowsItsFilterControls()
    {
        QWidget panel;
        auto* edit = new TvqcEdit(&panel);
        auto* check = new TvqcCheckBox(&panel);
        // Has text but is no filter control, so it must not keep the panel open.
        new QLineEdit(QStringLiteral("kein Filter"), &panel);
        // The panel is set on the edit alone; the check box sits on it without knowing it.
        edit->SetPanel(&panel);
        panel.show();

        edit->UpdatePanel(false);
        QVERIFY(!panel.isVisible());
        check->setChecked(true);
        // The edit is still empty. The panel comes back because of the check box, so the call
        // looks at the filter controls on the panel and not just at its own.
        edit->UpdatePanel(false);
        QVERIFY(panel.isVisible());
        check->Clear();
        edit->UpdatePanel(false);
        QVERIFY(!panel.isVisible());
        // True shows the panel even though the filter controls on it are empty.
        edit->UpdatePanel(true);
        QVERIFY(panel.isVisible());
        QCOMPARE(edit->GetPanel(), &panel);
        QVERIFY(!check->GetPanel());
        check->UpdatePanel(false); // no panel: nothing to do
    }
};

QTEST_MAIN(TstVqcControls)
#include "tst_vqccontrols.moc"
