/*
 * Passes modal questions, text inputs, file choices and program windows through one exchangeable
 * service. For messages, inputs and file dialogs, PromptService fills a PromptRequest, hands it to
 * a virtual show method and checks or reduces what comes back, so the Qt boxes and the scripted
 * test responder receive requests in the same form. The installed service is one pointer for the
 * whole process, and prompts() falls back to a Qt service while it is null. Scripted responders
 * form a chain through it, each remembering the service it replaced.
 */
#include "platform/Prompt.h"

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <array>
#include <bit>

namespace zv {

namespace {

// Not owned: install() only swaps the pointer and deletes nothing. A service must be replaced here
// before it is destroyed, and whoever installs one needs the returned pointer to restore the
// previous state.
PromptService* g_installed = nullptr;

// NoButton has no bit set and a combination such as Yes | No (0x00C) has two, so both fail.
// testFlag() alone would accept the combination if both buttons were offered.
bool isSingleButton(PromptButton button)
{
    return std::has_single_bit(static_cast<unsigned>(button));
}

QString defaultTitle(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information:
        return QStringLiteral("Information");
    case PromptKind::Warning:
        return QStringLiteral("Warnung");
    case PromptKind::Error:
        return QStringLiteral("Fehler");
    case PromptKind::Question:
        return QStringLiteral("Bestätigen");
    case PromptKind::Plain:
        break;
    }
    return QStringLiteral("Zelvaris");
}

} // namespace

PromptButton safeAnswer(PromptButtons offered)
{
    // The order of the list is the ranking: Yes | No | Cancel gives No, Retry | Cancel gives
    // Cancel, and Yes | YesToAll gives NoButton because no candidate is among them.
    for (PromptButton candidate : {PromptButton::No, PromptButton::Cancel, PromptButton::Abort,
                                   PromptButton::NoToAll, PromptButton::Ok}) {
        if (offered.testFlag(candidate))
            return candidate;
    }
    return PromptButton::NoButton;
}

QString qtFileFilter(const QString& filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList result;
    // Parts go in pairs of description and patterns. The bound i + 1 drops a last description
    // without patterns, so "A|*.a|B" yields only "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // Patterns arrive separated by ';' and leave separated by blanks: "Bilder|*.png; *.jpg"
        // becomes "Bilder (*.png *.jpg)".
        for (const QString& p : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (!pattern.isEmpty())
                patterns.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        // An empty pattern part, as in "Alle|", lists all files instead of giving Qt an empty pair
        // of parentheses.
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        // Qt reads the patterns from the parentheses, so a pattern list that
        // the description already shows is replaced by the converted one.
        QString description = parts.at(i).trimmed();
        if (description.endsWith(u')')) {
            // Searching from the end keeps earlier parentheses: "Text (alt) (*.txt)" is cut to
            // "Text (alt)".
            const qsizetype open = description.lastIndexOf(u'(');
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        // "|*.txt" has no description, so the patterns name themselves: "*.txt (*.txt)".
        if (description.isEmpty())
            description = patterns.join(u' ');
        result.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(u' ')));
    }
    return result.join(QStringLiteral(";;"));
}

// ---------------------------------------------------------------------------

PromptService::~PromptService() = default;

PromptButton PromptService::message(PromptKind kind, const QString& text, PromptButtons buttons,
                                    PromptButton defaultButton, const QString& title)
{
    PromptRequest request;
    request.type = PromptType::Message;
    request.kind = kind;
    request.title = title.isEmpty() ? defaultTitle(kind) : title;
    request.text = text;
    request.buttons = buttons ? buttons : PromptButtons(PromptButton::Ok);
    // A default that fails this test leaves NoButton in the request, which QtPromptService takes
    // as setting no default button.
    if (isSingleButton(defaultButton) && request.buttons.testFlag(defaultButton))
        request.defaultButton = defaultButton;

    const PromptButton answer = showMessage(request);
    // Checked here so that no implementation can hand a caller a button that was not offered.
    // Callers can still receive NoButton when the box offers none of the candidates of
    // safeAnswer(), for example Yes | YesToAll.
    if (isSingleButton(answer) && request.buttons.testFlag(answer))
        return answer;
    return safeAnswer(request.buttons);
}

std::optional<QString> PromptService::inputText(const QString& title, const QString& label,
                                                const QString& value, bool password)
{
    PromptRequest request;
    request.type = PromptType::Input;
    request.title = title.isEmpty() ? defaultTitle(PromptKind::Plain) : title;
    request.label = label;
    request.value = value;
    request.password = password;
    return showInput(request);
}

namespace {

// The filter is converted at this one place, so every showFileDialog() gets the Qt form. The empty
// filter of chooseFolder() stays empty.
PromptRequest fileRequest(PromptType type, const QString& title, const QString& dir,
                          const QString& filter)
{
    PromptRequest request;
    request.type = type;
    request.title = title;
    request.dir = dir;
    request.filter = qtFileFilter(filter);
    return request;
}

} // namespace

QString PromptService::openFile(const QString& title, const QString& dir, const QString& filter)
{
    // A cancelled dialog arrives as an empty list, for which value(0) gives an empty string where
    // at(0) would be out of range.
    return showFileDialog(fileRequest(PromptType::OpenFile, title, dir, filter)).value(0);
}

QStringList PromptService::openFiles(const QString& title, const QString& dir, const QString& filter)
{
    return showFileDialog(fileRequest(PromptType::OpenFiles, title, dir, filter));
}

QString PromptService::saveFile(const QString& title, const QString& dir, const QString& filter,
                                bool confirmOverwrite)
{
    PromptRequest request = fileRequest(PromptType::SaveFile, title, dir, filter);
    request.confirmOverwrite = confirmOverwrite;
    return showFileDialog(request).value(0);
}

int PromptService::execDialog(QDialog& dialog)
{
    return showDialog(dialog);
}

QString PromptService::chooseFolder(const QString& title, const QString& dir)
{
    return showFileDialog(fileRequest(PromptType::ChooseFolder, title, dir, {})).value(0);
}

PromptService* PromptService::install(PromptService* service)
{
    PromptService* previous = g_installed;
    g_installed = service;
    return previous;
}

PromptService* PromptService::installed()
{
    return g_installed;
}

PromptService& prompts()
{
    if (g_installed)
        return *g_installed;
    static QtPromptService standard;
    return standard;
}

void info(const QString& text, const QString& title)
{
    // With Ok as the only button, message() can return nothing but Ok, so the answer is dropped.
    prompts().message(PromptKind::Information, text, PromptButton::Ok, PromptButton::Ok, title);
}

void warning(const QString& text, const QString& title)
{
    prompts().message(PromptKind::Warning, text, PromptButton::Ok, PromptButton::Ok, title);
}

void error(const QString& text, const QString& title)
{
    prompts().message(PromptKind::Error, text, PromptButton::Ok, PromptButton::Ok, title);
}

PromptButton question(const QString& text, PromptButtons buttons, PromptButton defaultButton,
                      const QString& title)
{
    return prompts().message(PromptKind::Question, text, buttons, defaultButton, title);
}

// ---------------------------------------------------------------------------

namespace {

struct ButtonSpec
{
    PromptButton button;
    const char16_t* text;
    QMessageBox::ButtonRole role;
};

// showMessage() adds the buttons in this order, and the box then arranges them by role and
// platform style. A PromptButton without a row here could be offered in a request but would not
// appear in the box.
constexpr std::array<ButtonSpec, 10> kButtonSpecs = {{
    {PromptButton::Yes, u"&Ja", QMessageBox::YesRole},
    {PromptButton::YesToAll, u"Ja für &alle", QMessageBox::YesRole},
    {PromptButton::No, u"&Nein", QMessageBox::NoRole},
    {PromptButton::NoToAll, u"Nein für a&lle", QMessageBox::NoRole},
    {PromptButton::Ok, u"OK", QMessageBox::AcceptRole},
    {PromptButton::All, u"&Alle", QMessageBox::AcceptRole},
    {PromptButton::Retry, u"&Wiederholen", QMessageBox::AcceptRole},
    {PromptButton::Ignore, u"&Ignorieren", QMessageBox::AcceptRole},
    {PromptButton::Abort, u"&Abbrechen", QMessageBox::RejectRole},
    {PromptButton::Cancel, u"Abbrechen", QMessageBox::RejectRole},
}};

// The cast gives null without an application object and also for a plain QCoreApplication, under
// which creating a widget aborts the program. Widgets may also be used only in the thread of the
// application object.
bool canShowWidgets()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// A modal dialog goes first, because a box parented to a window blocked by it could end up behind
// it. The result is null when no window of the program is active, and the box then has no parent.
QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon iconFor(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information:
        return QMessageBox::Information;
    case PromptKind::Warning:
        return QMessageBox::Warning;
    case PromptKind::Error:
        return QMessageBox::Critical;
    case PromptKind::Question:
        return QMessageBox::Question;
    case PromptKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

PromptButton QtPromptService::showMessage(const PromptRequest& request)
{
    // Needed on three ways out: when no box can be shown, for the Escape key, and when the window
    // is closed without a button.
    const PromptButton safe = safeAnswer(request.buttons);
    if (!canShowWidgets()) {
        // The texts go in as arguments and not as the format, since a '%' in them would be read as
        // a placeholder.
        qWarning("%s: %s", qUtf8Printable(request.title), qUtf8Printable(request.text));
        return safe;
    }

    QMessageBox box(iconFor(request.kind), request.title, request.text, QMessageBox::NoButton,
                    dialogParent());
    box.setTextFormat(Qt::PlainText); // texts carry user data such as names with '<'
    // Used in both directions: from the clicked button to its answer, and through key() from an
    // answer to its button. Each answer is inserted at most once, so the reverse search is
    // unambiguous. The box owns the buttons.
    QHash<QAbstractButton*, PromptButton> buttons;
    for (const ButtonSpec& spec : kButtonSpecs) {
        if (request.buttons.testFlag(spec.button))
            buttons.insert(box.addButton(QString::fromUtf16(spec.text), spec.role), spec.button);
    }
    if (request.defaultButton != PromptButton::NoButton)
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.key(request.defaultButton)));
    // In a Yes | No box, Escape thus presses No. Without a safe answer no escape button is set,
    // and Qt's own detection decides what the key does.
    if (safe != PromptButton::NoButton)
        box.setEscapeButton(buttons.key(safe));

    // Closing the window sets no clicked button through this signal, so a
    // closed box falls back to the safe answer instead of Qt's guess.
    PromptButton clicked = PromptButton::NoButton;
    // The lambda refers to local variables, which works because exec() blocks in this scope until
    // the box is closed.
    QObject::connect(&box, &QMessageBox::buttonClicked, &box,
                     [&](QAbstractButton* button) { clicked = buttons.value(button, PromptButton::NoButton); });
    box.exec();
    return clicked != PromptButton::NoButton ? clicked : safe;
}

std::optional<QString> QtPromptService::showInput(const PromptRequest& request)
{
    if (!canShowWidgets()) {
        // Only title and label are logged. The preset value is left out, as it may be a password.
        qWarning("%s: %s", qUtf8Printable(request.title), qUtf8Printable(request.label));
        return std::nullopt;
    }
    QInputDialog dialog(dialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.label);
    dialog.setTextEchoMode(request.password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(request.value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    // An accepted empty field returns an empty string, which callers can tell from the
    // std::nullopt of a cancelled box.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

int QtPromptService::showDialog(QDialog& dialog)
{
    // A modal window that is closing cannot host another modal loop.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !modal->isVisible()) {
        // show() returns at once, so the window stays open only as long as the caller keeps the
        // dialog object alive.
        dialog.show();
        return QDialog::Rejected;
    }
    return dialog.exec();
}

QStringList QtPromptService::showFileDialog(const PromptRequest& request)
{
    if (!canShowWidgets()) {
        qWarning("%s", qUtf8Printable(request.title));
        return {};
    }
    QWidget* parent = dialogParent();
    QString chosen;
    switch (request.type) {
    case PromptType::OpenFiles:
        return QFileDialog::getOpenFileNames(parent, request.title, request.dir, request.filter);
    case PromptType::OpenFile:
        chosen = QFileDialog::getOpenFileName(parent, request.title, request.dir, request.filter);
        break;
    case PromptType::SaveFile:
        // Empty options leave Qt's own question before overwriting switched on.
        chosen = QFileDialog::getSaveFileName(parent, request.title, request.dir, request.filter, nullptr,
                                              request.confirmOverwrite ? QFileDialog::Options()
                                                                       : QFileDialog::DontConfirmOverwrite);
        break;
    case PromptType::ChooseFolder:
        chosen = QFileDialog::getExistingDirectory(parent, request.title, request.dir);
        break;
    // These types have no file dialog and end as an empty list. They are listed instead of a
    // default branch so that a compiler can warn when PromptType grows.
    case PromptType::Message:
    case PromptType::Input:
    case PromptType::Dialog:
        break;
    }
    // An empty name means cancelled and becomes an empty list, since a list with one empty string
    // would count as a choice.
    return chosen.isEmpty() ? QStringList() : QStringList{chosen};
}

// ---------------------------------------------------------------------------

ScriptedPrompts::ScriptedPrompts()
    : m_previous(PromptService::install(this))
{
}

ScriptedPrompts::~ScriptedPrompts()
{
    // The usual case, with responders destroyed in reverse order of their construction.
    if (installed() == this) {
        install(m_previous);
        return;
    }
    // Destroyed out of order: unlink from the responders installed after us.
    for (auto* s = dynamic_cast<ScriptedPrompts*>(installed()); s;
         s = dynamic_cast<ScriptedPrompts*>(s->m_previous)) {
        // If A and then B were installed and A goes first, B takes over A's predecessor. Otherwise
        // B's destructor would install the destroyed A.
        if (s->m_previous == this) {
            s->m_previous = m_previous;
            break;
        }
    }
}

void ScriptedPrompts::answer(PromptButton button)
{
    m_buttons.enqueue(button);
}

void ScriptedPrompts::answerText(const QString& text)
{
    m_texts.enqueue(text);
}

void ScriptedPrompts::cancelInput()
{
    // A queued std::nullopt is an answer of its own: it counts in pendingAnswers() and cancels one
    // input without a report, whereas an empty queue is reported under failOnUnexpected.
    m_texts.enqueue(std::nullopt);
}

void ScriptedPrompts::answerFile(const QString& file)
{
    // An empty name is queued as an empty list, the form in which a cancelled dialog is answered.
    m_files.enqueue(file.isEmpty() ? QStringList() : QStringList{file});
}

void ScriptedPrompts::answerFiles(const QStringList& files)
{
    m_files.enqueue(files);
}

QStringList ScriptedPrompts::messages() const
{
    QStringList result;
    for (const PromptRecord& record : shown)
        if (record.type == PromptType::Message)
            result.append(record.text);
    return result;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList result;
    for (const PromptRecord& record : shown) {
        switch (record.type) {
        case PromptType::Message:
            result.append(record.text);
            break;
        case PromptType::Input:
            result.append(record.label);
            break;
        // File dialogs and program windows are listed by their title.
        default:
            result.append(record.title);
            break;
        }
    }
    return result;
}

qsizetype ScriptedPrompts::pendingAnswers() const
{
    // Anything above 0 at the end of a test means that a scripted answer was not asked for.
    return m_buttons.size() + m_texts.size() + m_files.size();
}

// Only takes notes: the prompt still gets its fallback answer and the run goes on, so a test has
// to look at sawUnexpected or problems itself.
void ScriptedPrompts::unexpected(const QString& what)
{
    sawUnexpected = true;
    problems.append(what);
}

PromptButton ScriptedPrompts::showMessage(const PromptRequest& request)
{
    PromptRecord record;
    // Assigns just the request part of the record and leaves its answer fields at their defaults.
    static_cast<PromptRequest&>(record) = request;
    // Set before the queue is looked at, so an unsuitable or missing answer leaves it in place.
    record.answer = safeAnswer(request.buttons);
    if (!m_buttons.isEmpty()) {
        // Taken from the queue even if it does not fit, so that later answers stay in step with
        // their prompts.
        const PromptButton queued = m_buttons.dequeue();
        if (isSingleButton(queued) && request.buttons.testFlag(queued))
            record.answer = queued;
        else
            unexpected(QStringLiteral("Antwort %1 passt nicht zu den Schaltflächen %2 von „%3“")
                           .arg(static_cast<unsigned>(queued))
                           .arg(request.buttons.toInt())
                           .arg(request.text));
    } else if (failOnUnexpected) {
        unexpected(QStringLiteral("Unerwartete Meldung: %1").arg(request.text));
    }
    shown.append(record);
    return record.answer;
}

std::optional<QString> ScriptedPrompts::showInput(const PromptRequest& request)
{
    PromptRecord record;
    static_cast<PromptRequest&>(record) = request;
    if (!m_texts.isEmpty())
        record.answerText = m_texts.dequeue();
    else if (failOnUnexpected)
        unexpected(QStringLiteral("Unerwartete Eingabe: %1").arg(request.label));
    shown.append(record);
    return record.answerText;
}

int ScriptedPrompts::showDialog(QDialog& dialog)
{
    PromptRecord record;
    record.type = PromptType::Dialog;
    record.title = dialog.windowTitle();
    record.text = dialog.objectName();
    // Recorded before the handler runs, so prompts raised inside the handler follow their window
    // in the list.
    shown.append(record);
    // The dialog is not executed here. The handler works on the object directly, and its return
    // value serves as the result code.
    return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
}

QStringList ScriptedPrompts::showFileDialog(const PromptRequest& request)
{
    PromptRecord record;
    static_cast<PromptRequest&>(record) = request;
    // A list of several files queued for openFile() is reduced there to its first entry, though
    // the record keeps them all.
    if (!m_files.isEmpty())
        record.answerFiles = m_files.dequeue();
    else if (failOnUnexpected)
        unexpected(QStringLiteral("Unerwarteter Dateidialog: %1").arg(request.title));
    shown.append(record);
    return record.answerFiles;
}

} // namespace zv
