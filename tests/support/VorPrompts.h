#pragma once

#include "platform/Prompt.h"

#include <functional>

namespace zv::test {

// Passes every request on to the service installed before (the test's
// scripted responder), calling `vorher` first for each message box: the
// moment a timer tick or a database alert may come through a modal box.
class VorPrompts final : public PromptService
{
public:
    VorPrompts() { m_vorher = install(this); }
    ~VorPrompts() override { install(m_vorher); }
    std::function<void(const PromptRequest&)> vorher;

protected:
    PromptButton showMessage(const PromptRequest& r) override
    {
        if (vorher)
            vorher(r);
        return m_vorher->message(r.kind, r.text, r.buttons, r.defaultButton, r.title);
    }
    std::optional<QString> showInput(const PromptRequest& r) override
    {
        return m_vorher->inputText(r.title, r.label, r.value, r.password);
    }
    QStringList showFileDialog(const PromptRequest& r) override { return {m_vorher->openFile(r.title, r.dir, r.filter)}; }
    int showDialog(QDialog& d) override { return m_vorher->execDialog(d); }

private:
    PromptService* m_vorher = nullptr;
};

} // namespace zv::test
