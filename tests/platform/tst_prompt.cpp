/*
 * Tests the prompt service through which the program shows messages, inputs, file choosers and its
 * own dialogs. A ScriptedPrompts object takes over from zv::prompts() while it lives, answers from
 * queues filled beforehand and records each prompt in shown. Without one, zv::prompts() is the Qt
 * service, and the tests named realBox and realInput let it open actual modal dialogs. Those calls
 * block, so whenModalShown has to be armed before them; its timer then operates the dialog from
 * inside the dialog's event loop.
 */
#include "platform/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QDeadlineTimer>

#include <functional>
#include <memory>

using zv::PromptButton;
using zv::PromptButtons;
using zv::PromptKind;
using zv::PromptType;

// addColumn and QFETCH carry their values by meta type, so both types are declared here, outside
// any namespace as the macro requires.
Q_DECLARE_METATYPE(zv::PromptButton)
Q_DECLARE_METATYPE(zv::PromptButtons)

namespace {

// Runs `act` on the modal widget of type T as soon as the dialog's own event
// loop shows it. `act` must close the dialog. Gives up after a few seconds so
// that a dialog that never appears cannot leave the poller behind.
template <typename T>
void whenModalShown(std::function<void(T*)> act)
{
    // Owned by the application object, because the timer has to outlive this function, which
    // returns before the dialog is even opened.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    const QDeadlineTimer deadline(5000);
    // Captures by value, since the locals here are gone when the timer fires. What `act` itself
    // refers to belongs to the test function, which is still waiting in its blocking call at that
    // time.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, deadline] {
        // The cast gives null both when no modal widget is up and when it is of another type; in
        // either case polling goes on until the deadline.
        auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (widget && widget->isVisible())
            act(widget);
        else if (!deadline.hasExpired())
            return;
        // Reached after `act` has run or the deadline has passed, so `act` is not called again for
        // a later dialog. A second dialog needs its own whenModalShown.
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

// Keeps a cancelled input apart from an accepted empty one: no value gives the marker text, an
// empty string stays empty. It also gives QCOMPARE plain strings to print on failure.
QString describe(const std::optional<QString>& answer)
{
    return answer ? *answer : QStringLiteral("<abgebrochen>");
}

// Compares the whole label including the mnemonic sign, so the caller asks for "&Ja", not "Ja".
// Returns null if no button has that label.
QPushButton* buttonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

} // namespace

// QTest calls the slots in the order declared here. Each test keeps its ScriptedPrompts as a local
// object, so none is left installed for the next test, which restoresPreviousService depends on.
class TstPrompt : public QObject
{
    Q_OBJECT

private slots:
    void programmFensterGehenDurchDenDienst()
    {
        zv::ScriptedPrompts scripted;
        QDialog fenster;
        fenster.setObjectName(QStringLiteral("FFehler"));
        fenster.setWindowTitle(QStringLiteral("Fehler"));
        // With no onDialog handler the scripted service answers a program dialog with Rejected,
        // the same as a user who cancels.
        QCOMPARE(zv::prompts().execDialog(fenster), int(QDialog::Rejected));
        QString gesehen;
        // The handler receives the very dialog that was passed in, and its return value becomes
        // the result of execDialog.
        scripted.onDialog = [&](QDialog& d) {
            gesehen = d.objectName();
            return int(QDialog::Accepted);
        };
        QCOMPARE(zv::prompts().execDialog(fenster), int(QDialog::Accepted));
        QCOMPARE(gesehen, QStringLiteral("FFehler"));
        // Both calls are recorded, the one without a handler as well.
        QCOMPARE(scripted.shown.size(), 2);
        QCOMPARE(scripted.shown[0].type, zv::PromptType::Dialog);
        QCOMPARE(scripted.shown[0].title, QStringLiteral("Fehler"));
    }

    void scriptedRecordsAndAnswers();
    void safeAnswer_data();
    void safeAnswer();
    void scriptedWithNothingQueued();
    void flagsUnexpectedPrompts();
    void restoresPreviousService();
    void convertsFileFilters_data();
    void convertsFileFilters();

    void realBoxClosedGivesSafeAnswer_data();
    void realBoxClosedGivesSafeAnswer();
    void realBoxReturnsClickedButton();
    void realInputDialog();
};

void TstPrompt::scriptedRecordsAndAnswers()
{
    // Four answers are queued for five prompts. Each kind of prompt takes the answer meant for it,
    // and the error box, which offers only Ok, needs none.
    zv::ScriptedPrompts scripted;
    scripted.answer(PromptButton::Yes);
    scripted.answerText(QStringLiteral("Müller"));
    scripted.answerFile(QStringLiteral("/tmp/a.docx"));
    scripted.answerFiles({QStringLiteral("/tmp/1.csv"), QStringLiteral("/tmp/2.csv")});

    QCOMPARE(zv::question(QStringLiteral("Adresse löschen?")), PromptButton::Yes);
    zv::error(QStringLiteral("Keine Verbindung"), QStringLiteral("Datenbank"));
    QCOMPARE(describe(zv::prompts().inputText(QStringLiteral("Suche"), QStringLiteral("Name:"),
                                              QStringLiteral("M"), true)),
             QStringLiteral("Müller"));
    QCOMPARE(zv::prompts().openFile(QStringLiteral("Vorlage öffnen"), QStringLiteral("/tmp"),
                                    QStringLiteral("Word (*.docx)|*.docx")),
             QStringLiteral("/tmp/a.docx"));
    QCOMPARE(zv::prompts().openFiles(QStringLiteral("Import")),
             (QStringList{"/tmp/1.csv", "/tmp/2.csv"}));
    // Nothing left over means that each queued answer reached a prompt; a leftover would point to
    // a prompt that never came.
    QCOMPARE(scripted.pendingAnswers(), 0);

    QCOMPARE(scripted.shown.size(), 5);
    const zv::PromptRecord& frage = scripted.shown.at(0);
    QCOMPARE(frage.type, PromptType::Message);
    QCOMPARE(frage.kind, PromptKind::Question);
    QCOMPARE(frage.text, QStringLiteral("Adresse löschen?"));
    QCOMPARE(frage.buttons, PromptButton::Yes | PromptButton::No);
    QCOMPARE(frage.answer, PromptButton::Yes);

    const zv::PromptRecord& fehler = scripted.shown.at(1);
    QCOMPARE(fehler.kind, PromptKind::Error);
    QCOMPARE(fehler.title, QStringLiteral("Datenbank"));
    QCOMPARE(fehler.buttons, PromptButtons(PromptButton::Ok));
    QCOMPARE(fehler.answer, PromptButton::Ok);

    const zv::PromptRecord& eingabe = scripted.shown.at(2);
    QCOMPARE(eingabe.type, PromptType::Input);
    QCOMPARE(eingabe.label, QStringLiteral("Name:"));
    QCOMPARE(eingabe.value, QStringLiteral("M"));
    QVERIFY(eingabe.password);

    // The record holds the filter in Qt form. The description already names the pattern, which
    // must not appear twice.
    QCOMPARE(scripted.shown.at(3).filter, QStringLiteral("Word (*.docx)"));
    // texts() gives one line per prompt: the text of a message, the label of an input and the
    // title of a file chooser.
    QCOMPARE(scripted.texts(), (QStringList{"Adresse löschen?", "Keine Verbindung", "Name:",
                                            "Vorlage öffnen", "Import"}));
    QVERIFY(!scripted.sawUnexpected);
}

void TstPrompt::safeAnswer_data()
{
    QTest::addColumn<PromptButtons>("offered");
    QTest::addColumn<PromptButton>("expected");

    // The expected answers give the order of preference: No before Cancel, and the refusing
    // button, such as Abort or NoToAll, before one that goes ahead. Ok is the answer only when it
    // is the sole button or none was given. A lone Yes yields NoButton, so callers must not take
    // silence for consent.
    QTest::newRow("Yes No") << (PromptButton::Yes | PromptButton::No) << PromptButton::No;
    QTest::newRow("Yes No Cancel") << (PromptButton::Yes | PromptButton::No | PromptButton::Cancel) << PromptButton::No;
    QTest::newRow("Ok Cancel") << (PromptButton::Ok | PromptButton::Cancel) << PromptButton::Cancel;
    QTest::newRow("Retry Cancel") << (PromptButton::Retry | PromptButton::Cancel) << PromptButton::Cancel;
    QTest::newRow("Abort Retry Ignore")
        << (PromptButton::Abort | PromptButton::Retry | PromptButton::Ignore) << PromptButton::Abort;
    QTest::newRow("Yes YesToAll NoToAll")
        << (PromptButton::Yes | PromptButton::YesToAll | PromptButton::NoToAll) << PromptButton::NoToAll;
    QTest::newRow("Ok") << PromptButtons(PromptButton::Ok) << PromptButton::Ok;
    QTest::newRow("nothing given means Ok") << PromptButtons() << PromptButton::Ok;
    QTest::newRow("Yes only is never answered Yes") << PromptButtons(PromptButton::Yes) << PromptButton::NoButton;
}

void TstPrompt::safeAnswer()
{
    QFETCH(PromptButtons, offered);
    QFETCH(PromptButton, expected);

    zv::ScriptedPrompts scripted;
    // Yes is passed as the default button in each row, so a service that fell back to the default
    // would fail here.
    QCOMPARE(zv::prompts().message(PromptKind::Question, QStringLiteral("?"), offered, PromptButton::Yes),
             expected);
    QCOMPARE(scripted.shown.size(), 1);
}

void TstPrompt::scriptedWithNothingQueued()
{
    // An empty queue behaves like a user who cancels: the safe button, no text, an empty path or
    // an empty list. Since failOnUnexpected is not set, this is not reported as a problem.
    zv::ScriptedPrompts scripted;
    QCOMPARE(zv::question(QStringLiteral("Speichern?")), PromptButton::No);
    QCOMPARE(describe(zv::prompts().inputText(QStringLiteral("T"), QStringLiteral("L"))),
             QStringLiteral("<abgebrochen>"));
    QCOMPARE(zv::prompts().openFile(QStringLiteral("Öffnen")), QString());
    QCOMPARE(zv::prompts().saveFile(QStringLiteral("Speichern")), QString());
    QCOMPARE(zv::prompts().openFiles(QStringLiteral("Mehrere")), QStringList());
    QCOMPARE(zv::prompts().chooseFolder(QStringLiteral("Ordner")), QString());

    // A cancelled input queued explicitly is not taken as a text answer.
    scripted.cancelInput();
    scripted.answerText(QStringLiteral("zweite"));
    QCOMPARE(describe(zv::prompts().inputText(QStringLiteral("T"), QStringLiteral("L"))),
             QStringLiteral("<abgebrochen>"));
    QCOMPARE(describe(zv::prompts().inputText(QStringLiteral("T"), QStringLiteral("L"))),
             QStringLiteral("zweite"));
    QVERIFY(!scripted.sawUnexpected);
}

void TstPrompt::flagsUnexpectedPrompts()
{
    {
        zv::ScriptedPrompts scripted;
        scripted.failOnUnexpected = true;
        // Even a plain notice that needs no decision is flagged in this mode if no answer was
        // queued for it.
        zv::info(QStringLiteral("Gespeichert."));
        QVERIFY(scripted.sawUnexpected);
        // value(0) gives an empty text if nothing was noted, so the check fails normally where
        // at(0) would assert.
        QVERIFY(scripted.problems.value(0).contains(QStringLiteral("Gespeichert.")));
    }
    {
        // A queued answer the box does not offer is a mistake even without
        // failOnUnexpected, and must not turn into a Yes.
        zv::ScriptedPrompts scripted;
        scripted.answer(PromptButton::Yes);
        QCOMPARE(zv::question(QStringLiteral("Weiter?"), PromptButton::Ok | PromptButton::Cancel),
                 PromptButton::Cancel);
        QVERIFY(scripted.sawUnexpected);
    }
}

void TstPrompt::restoresPreviousService()
{
    // installed() is null while no replacement is active, yet prompts() still returns a usable
    // service.
    QCOMPARE(zv::PromptService::installed(), nullptr);
    QVERIFY(dynamic_cast<zv::QtPromptService*>(&zv::prompts()));
    {
        zv::ScriptedPrompts outer;
        {
            zv::ScriptedPrompts inner;
            zv::info(QStringLiteral("innen"));
            QCOMPARE(inner.shown.size(), 1);
        }
        zv::info(QStringLiteral("außen"));
        // Only the second message is listed: the first went to the inner object alone, and the
        // outer one took over again once that was destroyed.
        QCOMPARE(outer.texts(), QStringList{"außen"});
    }
    QCOMPARE(zv::PromptService::installed(), nullptr);

    // Destroyed out of order, the remaining responder must not hand back a
    // dead one.
    auto first = std::make_unique<zv::ScriptedPrompts>();
    {
        zv::ScriptedPrompts second;
        // At this point `second` is the active one and was created on top of `first`. Removing
        // `first` must leave `second` installed, and when `second` ends it must fall back to
        // nothing, not to the address of `first`.
        first.reset();
        QCOMPARE(zv::PromptService::installed(), &second);
    }
    QCOMPARE(zv::PromptService::installed(), nullptr);
}

void TstPrompt::convertsFileFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Qt style unchanged") << QStringLiteral("Texte (*.txt);;Alle (*)")
                                        << QStringLiteral("Texte (*.txt);;Alle (*)");
    // Input is a list of description and pattern in turn, separated by '|'. The pattern replaces
    // the one in brackets in the description, and "*.*" becomes "*", so names without a dot match
    // too.
    QTest::newRow("pairs") << QStringLiteral("Word-Dokumente (*.docx)|*.docx|Alle Dateien (*.*)|*.*")
                           << QStringLiteral("Word-Dokumente (*.docx);;Alle Dateien (*)");
    // Qt separates patterns by blanks, so the ';' between them has to be converted.
    QTest::newRow("several patterns") << QStringLiteral("Tabellen|*.xls;*.xlsx")
                                      << QStringLiteral("Tabellen (*.xls *.xlsx)");
    // Qt needs some text before the brackets, so the pattern serves as its own description.
    QTest::newRow("description without patterns") << QStringLiteral("|*.csv")
                                                   << QStringLiteral("*.csv (*.csv)");
    QTest::newRow("dangling description ignored") << QStringLiteral("Bilder|*.png|Rest")
                                                  << QStringLiteral("Bilder (*.png)");
    QTest::newRow("empty") << QString() << QString();
}

void TstPrompt::convertsFileFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(zv::qtFileFilter(filter), expected);
}

void TstPrompt::realBoxClosedGivesSafeAnswer_data()
{
    QTest::addColumn<PromptButtons>("offered");
    QTest::addColumn<bool>("escape"); // Esc key instead of closing the window
    QTest::addColumn<PromptButton>("expected");

    QTest::newRow("closed Yes No") << (PromptButton::Yes | PromptButton::No) << false << PromptButton::No;
    QTest::newRow("Esc Yes No") << (PromptButton::Yes | PromptButton::No) << true << PromptButton::No;
    QTest::newRow("closed Yes No Cancel")
        << (PromptButton::Yes | PromptButton::No | PromptButton::Cancel) << false << PromptButton::No;
    QTest::newRow("closed Ok Cancel") << (PromptButton::Ok | PromptButton::Cancel) << false << PromptButton::Cancel;
    // Ok is the only button of a notice, so closing the window counts as having read it.
    QTest::newRow("closed notice") << PromptButtons(PromptButton::Ok) << false << PromptButton::Ok;
}

void TstPrompt::realBoxClosedGivesSafeAnswer()
{
    QFETCH(PromptButtons, offered);
    QFETCH(bool, escape);
    QFETCH(PromptButton, expected);

    QString shownText;
    // Must come before the question, which returns only when the box has closed.
    whenModalShown<QMessageBox>([&](QMessageBox* box) {
        shownText = box->text();
        if (escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    // Yes as default: a box that fell back to its default would answer Yes.
    const PromptButton answer = zv::question(QStringLiteral("Löschen <b>nicht</b> rückgängig?"), offered,
                                             PromptButton::Yes);
    QCOMPARE(answer, expected);
    // The tags must reach the box unchanged. The check also fails if no box appeared, as shownText
    // would still be empty.
    QCOMPARE(shownText, QStringLiteral("Löschen <b>nicht</b> rückgängig?"));
}

void TstPrompt::realBoxReturnsClickedButton()
{
    // The starting values differ from the ones expected below, so the checks cannot pass if the
    // box was never inspected.
    QMessageBox::ButtonRole defaultRole = QMessageBox::InvalidRole;
    Qt::TextFormat format = Qt::AutoText;
    QStringList texts;
    whenModalShown<QMessageBox>([&](QMessageBox* box) {
        if (auto* def = box->defaultButton())
            defaultRole = box->buttonRole(def);
        format = box->textFormat();
        for (QAbstractButton* button : box->buttons())
            texts.append(button->text());
        // If the label is missing, the box is closed instead, so the test fails on the answer and
        // does not hang in the modal loop.
        if (QPushButton* ja = buttonWithText(box, QStringLiteral("&Ja")))
            ja->click();
        else
            box->close();
    });
    const PromptButton answer = zv::question(QStringLiteral("Speichern?"),
                                             PromptButton::Yes | PromptButton::No | PromptButton::Cancel,
                                             PromptButton::No);
    QCOMPARE(answer, PromptButton::Yes);
    // The order in which a box lists its buttons is not what is tested, so the labels are sorted;
    // '&' comes before the letters.
    texts.sort();
    QCOMPARE(texts, (QStringList{"&Ja", "&Nein", "Abbrechen"}));
    QCOMPARE(defaultRole, QMessageBox::NoRole);
    // Plain text keeps names or messages that contain tags from being shown as markup.
    QCOMPARE(format, Qt::PlainText);
}

void TstPrompt::realInputDialog()
{
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    whenModalShown<QInputDialog>([&](QInputDialog* dialog) {
        echo = dialog->textEchoMode();
        // Adds to the text already in the field, so the result "geheimö" proves both that the
        // initial value was filled in and that the edited one is returned.
        dialog->setTextValue(dialog->textValue() + QStringLiteral("ö"));
        dialog->accept();
    });
    QCOMPARE(describe(zv::prompts().inputText(QStringLiteral("Anmelden"), QStringLiteral("Kennwort:"),
                                              QStringLiteral("geheim"), true)),
             QStringLiteral("geheimö"));
    QCOMPARE(echo, QLineEdit::Password);

    whenModalShown<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    QCOMPARE(describe(zv::prompts().inputText(QStringLiteral("Suche"), QStringLiteral("Name:"))),
             QStringLiteral("<abgebrochen>"));
}

// Real message boxes and input dialogs need a QApplication, which this macro creates.
QTEST_MAIN(TstPrompt)
#include "tst_prompt.moc"
