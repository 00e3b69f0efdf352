#pragma once

#include <QFlags>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;

namespace zv {

enum class PromptKind { Information, Warning, Error, Question, Plain };

enum class PromptButton : unsigned {
    NoButton = 0,
    Ok = 0x001,
    Cancel = 0x002,
    Yes = 0x004,
    No = 0x008,
    Abort = 0x010,
    Retry = 0x020,
    Ignore = 0x040,
    All = 0x080,
    YesToAll = 0x100,
    NoToAll = 0x200,
};
Q_DECLARE_FLAGS(PromptButtons, PromptButton)

} // namespace zv

Q_DECLARE_OPERATORS_FOR_FLAGS(zv::PromptButtons)

namespace zv {

// The answer that a box closed without a button stands for: No, else Cancel,
// else Abort, else "No to all", else Ok. Never Yes; NoButton when none of
// these is offered.
PromptButton safeAnswer(PromptButtons offered);

// Turns a filter in the "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*" form into
// Qt's "Text (*.txt);;Alle Dateien (*)"; "*.*" becomes "*" so that files
// without an extension are listed. A Qt-style filter is returned unchanged.
QString qtFileFilter(const QString& filter);

enum class PromptType { Message, Input, OpenFile, OpenFiles, SaveFile, ChooseFolder, Dialog };

// One request to the prompt service, as the implementations receive it.
struct PromptRequest
{
    PromptType type = PromptType::Message;
    PromptKind kind = PromptKind::Plain;
    QString title;
    QString text;  // message text
    QString label; // input boxes: the label above the field
    QString value; // input boxes: the preset text
    bool password = false;
    PromptButtons buttons;
    PromptButton defaultButton = PromptButton::NoButton;
    QString dir;    // file dialogs: start folder or file
    QString filter; // file dialogs: Qt-style filter
    bool confirmOverwrite = true; // save dialogs: ask before an existing file is chosen
};

// The one service through which every window asks modal questions, shows
// notices and errors, asks for text and lets the user pick files.
// prompts() returns the installed service; tests install ScriptedPrompts.
class PromptService
{
public:
    PromptService() = default;
    virtual ~PromptService();
    PromptService(const PromptService&) = delete;
    PromptService& operator=(const PromptService&) = delete;

    // The answer is always one of the offered buttons, or the safe answer.
    // No buttons means Ok. A default that is not offered is ignored.
    PromptButton message(PromptKind kind, const QString& text,
                         PromptButtons buttons = PromptButton::Ok,
                         PromptButton defaultButton = PromptButton::NoButton,
                         const QString& title = {});
    // std::nullopt when the user cancels.
    std::optional<QString> inputText(const QString& title, const QString& label,
                                     const QString& value = {}, bool password = false);
    // File dialogs return "" (or an empty list) when cancelled. Filters may be
    // given in either form that qtFileFilter() accepts.
    QString openFile(const QString& title, const QString& dir = {}, const QString& filter = {});
    QStringList openFiles(const QString& title, const QString& dir = {}, const QString& filter = {});
    QString saveFile(const QString& title, const QString& dir = {}, const QString& filter = {},
                     bool confirmOverwrite = true);
    QString chooseFolder(const QString& title, const QString& dir = {});
    // Shows a window of the program modally and returns its result code. When
    // it cannot be shown modally (a modal window is closing), it is shown
    // without waiting and Rejected comes back at once.
    int execDialog(QDialog& dialog);

    // Installs a service and returns the one installed before (nullptr for
    // the default). Installing nullptr restores the default QtPromptService.
    static PromptService* install(PromptService* service);
    static PromptService* installed();

protected:
    virtual PromptButton showMessage(const PromptRequest& request) = 0;
    virtual std::optional<QString> showInput(const PromptRequest& request) = 0;
    virtual QStringList showFileDialog(const PromptRequest& request) = 0;
    virtual int showDialog(QDialog& dialog) = 0;
};

PromptService& prompts();

void info(const QString& text, const QString& title = {});
void warning(const QString& text, const QString& title = {});
void error(const QString& text, const QString& title = {});
PromptButton question(const QString& text,
                      PromptButtons buttons = PromptButton::Yes | PromptButton::No,
                      PromptButton defaultButton = PromptButton::NoButton,
                      const QString& title = {});

// QMessageBox, QInputDialog and QFileDialog with German button texts, parented
// to the active window. Without a QApplication or off the GUI thread it shows
// nothing, writes the text to the log and gives the safe answer.
class QtPromptService final : public PromptService
{
public:
    QtPromptService() = default;

protected:
    PromptButton showMessage(const PromptRequest& request) override;
    std::optional<QString> showInput(const PromptRequest& request) override;
    QStringList showFileDialog(const PromptRequest& request) override;
    int showDialog(QDialog& dialog) override;
};

// What a scripted responder was asked and what it answered.
struct PromptRecord : PromptRequest
{
    PromptButton answer = PromptButton::NoButton;
    std::optional<QString> answerText;
    QStringList answerFiles;
};

// Test responder: installs itself on construction and restores the previous
// service on destruction.
// Answers are taken from per-type queues; with nothing queued a message gets
// the safe answer (Ok for a notice), an input std::nullopt and a file dialog "".
class ScriptedPrompts final : public PromptService
{
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    void answer(PromptButton button);
    void answerText(const QString& text);
    void cancelInput();
    void answerFile(const QString& file);
    void answerFiles(const QStringList& files);

    // Message texts (and input labels) in the order they were shown.
    QStringList texts() const;
    // Only the texts of the message boxes.
    QStringList messages() const;
    qsizetype pendingAnswers() const;

    QList<PromptRecord> shown;
    // Program windows shown through execDialog are recorded (title = window
    // title, text = object name) and handed here before they "close"; without
    // a handler they close at once with Rejected.
    std::function<int(QDialog&)> onDialog;
    // A queued button that the box did not offer always sets sawUnexpected
    // (and the box gets its safe answer); a prompt with nothing queued for it
    // does so only when failOnUnexpected is set. problems says what happened.
    bool failOnUnexpected = false;
    bool sawUnexpected = false;
    QStringList problems;

protected:
    PromptButton showMessage(const PromptRequest& request) override;
    std::optional<QString> showInput(const PromptRequest& request) override;
    QStringList showFileDialog(const PromptRequest& request) override;
    int showDialog(QDialog& dialog) override;

private:
    void unexpected(const QString& what);

    PromptService* m_previous = nullptr;
    QQueue<PromptButton> m_buttons;
    QQueue<std::optional<QString>> m_texts;
    QQueue<QStringList> m_files;
};

} // namespace zv
