#include "components/vqcEdit.h"

#include "database/Decimal.h"
#include "database/ValueText.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <memory>

namespace zv {

namespace {

const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyzäöü ABDCEFGHIJKLMNOPQRSTUVWXYZÄÖÜ ");
const QString kDigits = QStringLiteral("0123456789");

bool allIn(const QString& text, const QString& allowed)
{
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return allowed.contains(c); });
}

// Popup menus and other windows take the focus only for a while: the user
// has not left the field.
bool leavesField(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// Coming back from a popup menu, the field was never left. A window that
// becomes active may hand the focus to a field that was never entered.
bool entersField(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason;
}

} // namespace

TvqcEdit::TvqcEdit(QWidget* parent) : QLineEdit(parent), TvqcValueBase(this)
{
    connect(this, &QLineEdit::textChanged, this, [this] { Validate(nullptr); });
}

void TvqcEdit::SetAlignment(TAlignment Alignment)
{
    m_alignment = Alignment;
    const Qt::Alignment horizontal = Alignment == taRightJustify ? Qt::AlignRight
                                   : Alignment == taCenter       ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignVCenter);
}

void TvqcEdit::SetNumbersOnly(bool NumbersOnly)
{
    m_numbersOnly = NumbersOnly;
    setInputMethodHints(NumbersOnly ? Qt::ImhDigitsOnly : Qt::ImhNone);
}

std::optional<QString> TvqcEdit::filtered(const QString& input) const
{
    QString text = input;
    switch (m_editOptions.EditType) {
    case etText:
        break;
    case etAlpha:
        if (!allIn(text, kLetters))
            return std::nullopt;
        break;
    case etAlphaNumeric:
        if (!allIn(text, kLetters + kDigits))
            return std::nullopt;
        break;
    case etNumeric: {
        if (m_editOptions.Decimals <= 0) {
            if (!allIn(text, kDigits))
                return std::nullopt;
            break;
        }
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        if (!allIn(text, kDigits + QLatin1Char(',')))
            return std::nullopt;
        // One decimal comma in the text as it would be after the insertion.
        QString result = QLineEdit::text();
        if (hasSelectedText())
            result.replace(selectionStart(), selectedText().size(), text);
        else
            result.insert(cursorPosition(), text);
        if (result.count(QLatin1Char(',')) > 1)
            return std::nullopt;
        break;
    }
    }
    if (m_numbersOnly && !allIn(text, kDigits))
        return std::nullopt;
    return text;
}

void TvqcEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFiltered();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Control keys (backspace, cursor keys, shortcuts) always pass. Anything
    // else that would insert text goes through the filter, invisible format
    // and private-use characters too, which the line edit would take.
    if (typed.isEmpty() || typed.at(0).category() == QChar::Other_Control) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const auto text = filtered(typed);
    if (!text) {
        event->accept();
        return;
    }
    if (*text == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent changed(event->type(), Qt::Key_Comma, event->modifiers(), *text, event->isAutoRepeat(),
                      static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&changed);
}

void TvqcEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    const auto text = filtered(commit);
    if (!text) {
        event->accept();
        return;
    }
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(*text, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&changed);
}

bool TvqcEdit::filtersInput() const
{
    return m_editOptions.EditType != etText || m_numbersOnly;
}

void TvqcEdit::insertFiltered(const QString& clip)
{
    // A copied table cell brings a line break along; it is not part of the value.
    if (const auto text = filtered(clip.trimmed()))
        insert(*text);
}

void TvqcEdit::pasteFiltered()
{
    if (isReadOnly())
        return;
    if (!filtersInput()) {
        paste();
        return;
    }
    insertFiltered(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void TvqcEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // Where the system has a selection clipboard, the middle button pastes
    // it; that paste obeys the filter like any other.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && filtersInput() && !isReadOnly()
        && clipboard->supportsSelection()) {
        deselect();
        insertFiltered(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

QMenu* TvqcEdit::createFilteredContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    // The standard menu's paste is known by the shortcut shown in its text.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->text().endsWith(pasteKey)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TvqcEdit::pasteFiltered);
        }
    }
    return menu;
}

void TvqcEdit::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createFilteredContextMenu());
    menu->exec(event->globalPos());
}

void TvqcEdit::dropEvent(QDropEvent* event)
{
    // A drop is taken only as it stands; text the filter would change or refuse stays out.
    const QString text = event->mimeData()->text();
    if (filtered(text) != text) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

QString TvqcEdit::undecorated(const QString& text) const
{
    QString value = text;
    const QString& prefix = m_editOptions.Prefix;
    const QString& suffix = m_editOptions.Suffix;
    if (!prefix.isEmpty() && value.startsWith(prefix))
        value.remove(0, prefix.size());
    if (!suffix.isEmpty() && value.endsWith(suffix))
        value.chop(suffix.size());
    return value;
}

void TvqcEdit::decorate()
{
    QString text = undecorated(QLineEdit::text());
    const TvqcEditOptions& o = m_editOptions;
    if (o.EditType == etNumeric && o.Decimals > 0) {
        QString number = text.trimmed();
        if (number.isEmpty())
            number = QStringLiteral("0");
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
        // Exact decimal arithmetic: 0,29 must not become 0,28. Text that is
        // no number is left as it stands.
        const auto value = db::Decimal::fromString(number);
        const auto cut = value ? value->truncated(o.Decimals) : std::nullopt;
        if (cut)
            text = cut->toString(QLatin1Char(','));
    }
    if (!o.Prefix.isEmpty())
        text.prepend(o.Prefix);
    if (!o.Suffix.isEmpty())
        text.append(o.Suffix);
    if (text != QLineEdit::text())
        setText(text);
}

void TvqcEdit::focusInEvent(QFocusEvent* event)
{
    if (entersField(event->reason())) {
        const QString value = undecorated(text());
        if (value != text())
            setText(value);
    }
    QLineEdit::focusInEvent(event);
}

void TvqcEdit::focusOutEvent(QFocusEvent* event)
{
    if (leavesField(event->reason()))
        decorate();
    QLineEdit::focusOutEvent(event);
}

QVariant TvqcEdit::GetValue() const
{
    return undecorated(text());
}

void TvqcEdit::SetValue(const QVariant& Value)
{
    setText(db::displayText(Value));
    if (!hasFocus())
        decorate();
}

void TvqcEdit::SetEditable(bool Editable)
{
    if (!m_advOptions.IsEditable) {
        SetTextColor(m_label, vqcGrey());
        SetTextColor(this, vqcGrey());
        return;
    }
    setReadOnly(!Editable);
    if (!m_label) {
        setFrame(Editable);
        return;
    }
    const QColor color = Editable ? vqcBlack() : vqcGrey();
    SetTextColor(m_label, color);
    SetTextColor(this, color);
}

bool TvqcEdit::IsEmpty() const
{
    return GetValue().toString().isEmpty();
}

void TvqcEdit::Clear()
{
    setText(QString());
}

QVariant TvqcEdit::FilterValue() const
{
    const QString value = GetValue().toString();
    return value.isEmpty() ? QVariant() : QVariant(value);
}

void TvqcEdit::ApplyFilterValue(const QVariant& Value)
{
    SetValue(Value);
}

} // namespace zv
