#include "core/ApplicationGuardHook.h"

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardWindow.h"
#include "core/Programm.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace zv {

// ---- forms ----------------------------------------------------------------

bool AGIsForm(const QWidget* widget)
{
    if (!widget)
        return false;
    if (widget->isWindow()) {
        const Qt::WindowType type = widget->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            return false;
        // Qt's own helper windows (the MDI controls waiting for a menu bar)
        // live in Qt's namespaces.
        const QLatin1StringView klasse(widget->metaObject()->className());
        return !(klasse.startsWith(u'Q') && klasse.contains(QLatin1String("::")));
    }
    return qobject_cast<const QMdiSubWindow*>(widget->parentWidget()) != nullptr;
}

QWidget* AGFormOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->isWindow())
            return AGIsForm(w) ? w : nullptr;
        if (qobject_cast<const QMdiSubWindow*>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

namespace {

// The form of the first widget among the object and its owners.
QWidget* formOfOwner(QObject* object)
{
    for (QObject* o = object; o; o = o->parent()) {
        if (o->isWidgetType() && !qobject_cast<QMenu*>(o))
            return AGFormOf(static_cast<QWidget*>(o));
    }
    return nullptr;
}

// Qt's own parts of a control (a grid's viewport, the line edit inside a
// spin box, scroll bars) carry no name or a "qt_" name; the control that
// holds them is what gets rights.
bool isNamedControl(const QWidget* widget)
{
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

} // namespace

// ---- TApplicationGuardFactoryForm -------------------------------------------

TApplicationGuardFactoryForm::TApplicationGuardFactoryForm(TApplicationGuardFactory* factory, QWidget* form)
    : Factory(factory)
    , Form(form)
    , m_key(form)
{
}

TApplicationGuardFactoryForm::~TApplicationGuardFactoryForm()
{
    Unhook();
}

void TApplicationGuardFactoryForm::Hook()
{
    if (m_hooked || !Form)
        return;
    m_destroyed = connect(Form.data(), &QObject::destroyed, this, [this] { Factory->formDestroyed(this); });
    m_hooked = true;
}

void TApplicationGuardFactoryForm::Unhook()
{
    if (!m_hooked)
        return;
    disconnect(m_destroyed);
    m_hooked = false;
}

void TApplicationGuardFactoryForm::AddAccess(const TAGFactoryFormAccess& access)
{
    Access.append(access);
    if (QObject* component = access.Component.data()) {
        // A widget reports its destruction while guarded pointers to it are
        // still set.
        connect(component, &QObject::destroyed, this, [this, component] {
            Access.removeIf([component](const TAGFactoryFormAccess& a) {
                return a.Component.isNull() || a.Component.data() == component;
            });
        });
    }
}

// ---- TApplicationGuardFactory -----------------------------------------------

TApplicationGuardFactory::TApplicationGuardFactory() = default;

TApplicationGuardFactory::~TApplicationGuardFactory()
{
    Clear();
}

void TApplicationGuardFactory::Clear()
{
    m_index.clear();
    m_forms.clear();
}

int TApplicationGuardFactory::IndexOf(const QWidget* form) const
{
    const TApplicationGuardFactoryForm* record = m_index.value(form);
    if (!record)
        return -1;
    for (std::size_t i = 0; i < m_forms.size(); ++i) {
        if (m_forms[i].get() == record)
            return int(i);
    }
    return -1;
}

TApplicationGuardFactoryForm* TApplicationGuardFactory::Record(const QWidget* form) const
{
    return form ? m_index.value(form) : nullptr;
}

TApplicationGuardFactoryForm* TApplicationGuardFactory::FindByWindow(const QObject* control) const
{
    return Record(formOfOwner(const_cast<QObject*>(control)));
}

TApplicationGuardFactoryForm* TApplicationGuardFactory::AddForm(QWidget* form)
{
    m_forms.push_back(std::make_unique<TApplicationGuardFactoryForm>(this, form));
    m_index.insert(form, m_forms.back().get());
    return m_forms.back().get();
}

void TApplicationGuardFactory::RemoveComponent(const QObject* component)
{
    if (TApplicationGuardFactoryForm* record = FindByWindow(component))
        record->Access.removeIf([component](const TAGFactoryFormAccess& a) { return a.Component == component; });
}

void TApplicationGuardFactory::formDestroyed(TApplicationGuardFactoryForm* record)
{
    const auto it = std::find_if(m_forms.begin(), m_forms.end(), [record](const auto& r) { return r.get() == record; });
    if (it == m_forms.end())
        return;
    m_index.remove(record->Key());
    const std::unique_ptr<TApplicationGuardFactoryForm> gone = std::move(*it);
    m_forms.erase(it);
    gone->Unhook();
    gone->FreeAccess();
    if (OnFormDestroyed)
        OnFormDestroyed();
}

// ---- TApplicationGuardHintWindow --------------------------------------------

TApplicationGuardHintWindow::TApplicationGuardHintWindow(const QColor& color)
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("ApplicationGuardHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(4, 2, 4, 2);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
}

QRect TApplicationGuardHintWindow::CalcHintRect(const QString& text, const QPoint& topLeft) const
{
    const QMargins m = contentsMargins();
    const int horizontal = m.left() + m.right();
    const QFontMetrics metrics(font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, MaxWidth - horizontal, 100000),
                                              Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                              QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    const QSize size(std::min(MaxWidth, needed.width() + horizontal), needed.height() + m.top() + m.bottom());
    return {topLeft, size};
}

void TApplicationGuardHintWindow::ActivateHint(const QRect& rect, const QString& text)
{
    // Called on every mouse move: only what changed is touched.
    const QString shown = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (shown != this->text())
        setText(shown);
    if (rect != geometry())
        setGeometry(rect);
    if (!isVisible()) {
        show();
        raise();
    }
}

// ---- the rights component's form watching -------------------------------------

// Both hooks share the one event filter; each only switches its part on.
void TApplicationGuard::watchEvents(bool& hooked)
{
    if (hooked)
        return;
    if (!m_appHooked && !m_popupHooked)
        qApp->installEventFilter(this);
    hooked = true;
}

void TApplicationGuard::HookApplication()
{
    watchEvents(m_appHooked);
}

void TApplicationGuard::HookPopupList()
{
    watchEvents(m_popupHooked);
}

void TApplicationGuard::HookForms()
{
    if (!Active())
        return;
    HookApplication();
    HideHint();
    m_factory.Clear();
    for (QWidget* form : ScreenForms())
        HookForm(form);
}

void TApplicationGuard::HookForm(QWidget* form)
{
    if (!form || m_destroying || m_factory.Record(form) || IsExcluded(form) || !Active())
        return;
    TApplicationGuardFactoryForm* record = m_factory.AddForm(form);
    record->Hook();
    switch (m_state) {
    case TAGState::Prepare:
        PrepareModalForm(record);
        break;
    case TAGState::LoggedIn:
        SetFormAccess(record);
        break;
    case TAGState::Test:
        SetFormAccess(record);
        PrepareModalForm(record);
        break;
    case TAGState::LoggedOut:
        break;
    }
}

void TApplicationGuard::ApplicationMessage(QObject* component, QEvent* event)
{
    if (m_destroying || !component || !event || event->type() != QEvent::Show || !component->isWidgetType())
        return;
    auto* form = static_cast<QWidget*>(component);
    if (!AGIsForm(form))
        return;
    if (TApplicationGuardFactoryForm* record = m_factory.Record(form))
        PrepareModalForm(record); // a form shown again, perhaps modally
    else
        HookForm(form);
}

void TApplicationGuard::ComponentSelected(QWidget* form, QObject* component)
{
    if (!m_frame || !form)
        return;
    const bool shown = form == m_frame->ShownForm();
    if (!shown && !DoPrepareForm(form))
        return;
    if (!shown)
        PrepareShowForm(form);
    if (DoPrepareComponent(form, component))
        m_frame->SelectElement(component);
}

void TApplicationGuard::RemoveComponent(QObject* component)
{
    if (component)
        m_factory.RemoveComponent(component);
}

void TApplicationGuard::HideHint()
{
    if (m_hintWindow)
        m_hintWindow->hide();
}

bool TApplicationGuard::selectKeyDown(Qt::KeyboardModifiers modifiers) const
{
    return modifiers.testFlag(m_prepareSelectKey == TAGSelectKey::pk_Shift ? Qt::ShiftModifier : Qt::ControlModifier);
}

QWidget* TApplicationGuard::controlAt(QWidget* form, const QPoint& globalPos) const
{
    // childAt finds disabled controls too.
    QWidget* control = form->childAt(form->mapFromGlobal(globalPos));
    while (control && control != form && !isNamedControl(control))
        control = control->parentWidget();
    return control ? control : form;
}

void TApplicationGuard::selectByClick(QWidget* form, const QPoint& globalPos)
{
    ComponentSelected(form, controlAt(form, globalPos));
}

bool TApplicationGuard::menuCommand(QMenu* menu, QAction* action)
{
    if (!action || action->isSeparator() || action->menu())
        return false; // a sub-menu opens as usual
    QWidget* form = formOfOwner(action->parent());
    if (!form)
        form = formOfOwner(menu->parent());
    if (!form && AGIsForm(QApplication::activeWindow()))
        form = QApplication::activeWindow();
    // The command is chosen, not run: the menus close without it.
    for (int i = 0; i < 16 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    menu->hide();
    if (form && !action->objectName().isEmpty())
        ComponentSelected(form, action);
    return true;
}

void TApplicationGuard::showPrepareHint(QWidget* form, const QPoint& globalPos)
{
    if (!m_hintWindow)
        m_hintWindow = new TApplicationGuardHintWindow(m_hintOptions.Color);
    const QPoint topLeft = globalPos + QPoint(TApplicationGuardHintWindow::CursorOffset, 0);
    QWidget* control = controlAt(form, globalPos);
    if (control != m_hintControl.data()) {
        HideHint();
        m_hintControl = control;
        GetPrepareHintText(control, m_hintText);
        m_hintRect = m_hintWindow->CalcHintRect(m_hintText, topLeft); // the size changes with the text only
    }
    m_hintRect.moveTopLeft(topLeft);
    m_hintWindow->ActivateHint(m_hintRect, m_hintText);
}

bool TApplicationGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Everything else passes at the cost of this switch.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    if (m_destroying || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    m_swallowing = false;
    try {
        return hookEvent(widget, event);
    } catch (const std::exception& e) {
        hookFailed(widget, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        hookFailed(widget, QString());
    }
    return m_swallowing;
}

bool TApplicationGuard::hookEvent(QWidget* widget, QEvent* event)
{
    const bool prepare = m_state == TAGState::Prepare;
    switch (event->type()) {
    case QEvent::Show:
        if (m_appHooked && AGIsForm(widget))
            ApplicationMessage(widget, event);
        return false;
    case QEvent::Hide:
        if (!m_modalHosts.isEmpty() && m_modalHosts.constLast() == widget)
            modalFormHidden(widget);
        return false;
    case QEvent::WindowActivate: {
        if (!prepare || !AGIsForm(widget))
            return false;
        // Activating the main window tells every MDI child; the active one
        // is meant.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
            sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
            return false;
        formActivated(widget);
        return false;
    }
    case QEvent::WindowStateChange: {
        // An MDI child becomes the active one inside its area.
        auto* sub = qobject_cast<QMdiSubWindow*>(widget);
        if (prepare && sub && sub->widget() && sub->windowState().testFlag(Qt::WindowActive)
            && !static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowActive))
            formActivated(sub->widget());
        return false;
    }
    case QEvent::MouseMove: {
        if (!prepare || !m_hintOptions.Enabled)
            return false;
        QWidget* form = AGFormOf(widget);
        if (form && m_factory.Record(form))
            showPrepareHint(form, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!prepare || mouse->button() != Qt::LeftButton || !selectKeyDown(mouse->modifiers())
            || qobject_cast<QMenu*>(widget))
            return false;
        QWidget* form = AGFormOf(widget);
        if (!form || !m_factory.Record(form))
            return false;
        // The click selects; neither it nor its release reach the control.
        m_swallowing = true;
        m_eatRelease = true;
        selectByClick(form, mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            if (!prepare || !selectKeyDown(mouse->modifiers()))
                return false;
            m_swallowing = true;
            return menuCommand(menu, menu->actionAt(mouse->position().toPoint()));
        }
        if (m_eatRelease && mouse->button() == Qt::LeftButton) {
            m_eatRelease = false;
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* menu = qobject_cast<QMenu*>(widget);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!menu || !prepare || !selectKeyDown(key->modifiers())
            || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        m_swallowing = true;
        return menuCommand(menu, menu->activeAction());
    }
    default:
        return false;
    }
}

void TApplicationGuard::formActivated(QWidget* form)
{
    if (TApplicationGuardFactoryForm* record = m_factory.Record(form)) {
        HideHint();
        DoEvent(19, record);
    }
}

void TApplicationGuard::hookFailed(QWidget* widget, const QString& what)
{
    QWidget* form = AGFormOf(widget);
    if (!form)
        form = widget;
    qWarning("Fehler beim Aufruf der WndProc für \"%s\": %s", qPrintable(formKlassenName(form)), qPrintable(what));
    // One box per form: a failure on every mouse move would otherwise bury
    // the program under boxes.
    TApplicationGuardFactoryForm* record = m_factory.Record(form);
    bool& shown = record ? record->ErrorShown : m_popupErrorShown;
    if (shown)
        return;
    shown = true;
    error(QStringLiteral("Fehler beim Aufruf der WndProc für \"%1\"").arg(formKlassenName(form)));
}

// ---- modal forms in prepare and test mode -------------------------------------

void TApplicationGuard::PrepareModalForm(TApplicationGuardFactoryForm* record)
{
    QWidget* form = record ? record->Form.data() : nullptr;
    if (!form || !m_window || (m_state != TAGState::Prepare && m_state != TAGState::Test))
        return;
    if (!form->isVisible() || !form->isModal())
        return;
    if (!m_modalHosts.isEmpty() && m_modalHosts.constLast() == form)
        return;
    if (!m_modalTimerConnected) {
        connect(m_data->TimerModalForm, &QTimer::timeout, this, &TApplicationGuard::ModalFormTimer);
        m_modalTimerConnected = true;
    }
    // The move runs inside the form's own message loop.
    m_pendingModal = form;
    m_data->TimerModalForm->start();
}

void TApplicationGuard::ModalFormTimer()
{
    m_data->TimerModalForm->stop();
    QWidget* form = m_pendingModal.data();
    m_pendingModal = nullptr;
    if (!form || !form->isVisible() || !m_window || (m_state != TAGState::Prepare && m_state != TAGState::Test))
        return;
    m_modalHosts.append(form);
    moveRightsWindow(form);
    PrepareShowForm(form);
}

void TApplicationGuard::modalFormHidden(QWidget* form)
{
    m_modalHosts.removeAll(form);
    m_modalHosts.removeIf([](const QPointer<QWidget>& host) { return host.isNull() || !host->isVisible(); });
    moveRightsWindow(m_modalHosts.isEmpty() ? nullptr : m_modalHosts.constLast().data());
}

void TApplicationGuard::moveRightsWindow(QWidget* host)
{
    if (!m_window || m_window->parentWidget() == host)
        return;
    // A window that belongs to the modal form is not blocked by it.
    const QRect geometry = m_window->geometry();
    const bool shown = m_window->isVisible() || host != nullptr;
    m_window->setParent(host, m_window->windowFlags());
    m_window->setGeometry(geometry);
    if (shown && (m_state == TAGState::Prepare || m_state == TAGState::Test)) {
        m_window->show();
        m_window->raise();
    }
}

} // namespace zv
