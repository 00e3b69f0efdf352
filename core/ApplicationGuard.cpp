/*
 * Applies the rights of a user group to the program's forms by disabling or hiding their
 * components, and takes these changes back later. A login checks the name and password, fills
 * m_user and raises event 0, which sets the current group and hooks the forms. Each form has a
 * factory record that keeps the flags its components had before they were restricted, and every
 * change of state resets from those records. StartPrepare opens the rights editor for a logged-in
 * user; from there the Test state tries out another group until EndPrepare returns to LoggedIn.
 * The DoEvent overloads are the common entry for these steps.
 */
#include "core/ApplicationGuard.h"

#include "core/ApplicationGuardPWDlg.h"
#include "core/ApplicationGuardWindow.h"
#include "core/Programm.h"
#include "platform/PasswordHash.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTreeView>

#include <pwd.h>
#include <unistd.h>

namespace zv {

namespace {

// Form classes that never get rights: the rights component's own windows
// and the platform's message and input boxes.
const QString kExcluded = QStringLiteral(
    ";TFRMAPPLICATIONGUARDPWDLG;;TFRMAPPLICATIONGUARDWINDOW;;TFRMAPPLICATIONGUARDUSER;;TMESSAGEFORM;"
    ";QMESSAGEBOX;;QINPUTDIALOG;;QFILEDIALOG;");

// Accepts null. The type test comes before the cast, because a plain QObject such as a QAction
// must not be cast to QWidget.
bool isForm(const QObject* object)
{
    return object && object->isWidgetType() && AGIsForm(static_cast<const QWidget*>(object));
}

} // namespace

// ---- TApplicationGuard ------------------------------------------------

struct TApplicationGuard::EventData
{
    // Only the field that belongs to the event's kind is read: value holds the group for kinds 4
    // and 7 to 12, rec the user record for 13 to 18, 20 and 21, form the factory record for 19.
    int value = 0;
    TUserEditRec* rec = nullptr;
    TApplicationGuardFactoryForm* form = nullptr;
};

TApplicationGuard::TApplicationGuard(QObject* parent)
    : QObject(parent)
    , m_user(this)
    , m_users(this)
    , m_customData(this)
{
    // One data module per process: the first rights component creates and
    // owns it.
    if (!DataApplicationGuard) {
        // The result is not kept here: the next line relies on the new object having put itself
        // into DataApplicationGuard.
        new TDataApplicationGuard;
        DataApplicationGuard->setOwner(this);
        m_ownsData = true;
    }
    m_data = DataApplicationGuard;
    // A destroyed form leaves the editor too.
    m_factory.OnFormDestroyed = [this] {
        // During destruction the editor is already being taken down, so the event must not reach
        // it any more.
        if (!m_destroying)
            DoEvent(19, static_cast<TApplicationGuardFactoryForm*>(nullptr));
    };
}

TApplicationGuard::~TApplicationGuard()
{
    // An exception that left a destructor would end the program, so both blocks swallow theirs.
    // EndPrepare has to run before m_destroying is set, since it returns at once when that flag is
    // true.
    try {
        if (m_state == TAGState::Prepare)
            EndPrepare(); // the host still saves the rights data
    } catch (...) {
    }
    m_destroying = true;
    try {
        // qApp is null when the application object has gone first; then there is no filter left to
        // remove.
        if ((m_appHooked || m_popupHooked) && qApp)
            qApp->removeEventFilter(this);
        delete m_hintWindow.data();
        ClosePrepareWindow();
        m_factory.Clear();
        // Only the component that created the data module closes and deletes it; others merely
        // drop their pointer. The owner is unset first, so the module no longer refers to an
        // object that is half destroyed.
        if (m_ownsData && m_data) {
            m_data->setOwner(nullptr);
            m_data->CloseTables();
            delete m_data;
        }
    } catch (...) {
    }
    m_data = nullptr;
}

bool TApplicationGuard::Active() const
{
    // The handler works on a copy: it can change the answer of this call but not m_active itself.
    bool active = m_active;
    if (OnGetActive)
        OnGetActive(active);
    return active;
}

void TApplicationGuard::setState(TAGState state)
{
    m_state = state;
}

int TApplicationGuard::DoEvent(int kind, int data)
{
    EventData d;
    d.value = data;
    return doEvent(kind, d);
}

int TApplicationGuard::DoEvent(int kind, TUserEditRec& rec)
{
    EventData d;
    d.rec = &rec;
    return doEvent(kind, d);
}

int TApplicationGuard::DoEvent(int kind, TApplicationGuardFactoryForm* form)
{
    EventData d;
    d.form = form;
    return doEvent(kind, d);
}

// Carries out an event by its number and returns 0 to go on or -1 when a handler refused. Refusal
// is possible for kind 2, for the "before" kinds 7, 9, 11, 13, 15 and 17, and for 21; the other
// kinds return 0. For example, a BeforeGroupDelete handler that sets its bool to false makes
// DoEvent(9, group) return -1. Kinds that don't fit the current state do nothing and still return
// 0.
int TApplicationGuard::doEvent(int kind, EventData& d)
{
    HideHint();
    bool cont = true;
    // Stands in when the event came without a user record, so that handlers can be given a valid
    // reference.
    TUserEditRec none;
    TUserEditRec& rec = d.rec ? *d.rec : none;
    auto veto = [&cont](const std::function<void(int, bool&)>& handler, int data) {
        if (handler)
            handler(data, cont);
    };
    auto vetoUser = [&cont, &rec](const std::function<void(TUserEditRec&, bool&)>& handler) {
        if (handler)
            handler(rec, cont);
    };
    auto tell = [](const auto& handler, auto&... args) {
        if (handler)
            handler(args...);
    };

    switch (kind) {
    case 0:
        enterLoggedIn();
        break;
    case 1:
        enterLoggedOut();
        break;
    case 2:
        if (OnLogInFailure)
            OnLogInFailure(cont);
        break;
    case 3:
        // Prepare to Test. StartPrepare and kind 5 take back the restrictions before Prepare
        // begins, so the records are cleared here without a reset first.
        if (m_state == TAGState::Prepare) {
            setState(TAGState::Test);
            m_factory.Clear();
            HookForms();
            tell(OnStateChanged);
        }
        break;
    case 4:
        // The group chosen in the editor. In Prepare it is only remembered; in Test each form is
        // reset before the new rights are set, otherwise the restrictions of the previous group
        // would remain and be recorded as the components' own flags.
        if (m_state == TAGState::Prepare || m_state == TAGState::Test) {
            m_currentGroup = d.value;
            if (m_state == TAGState::Test) {
                for (int i = 0; i < m_factory.Count(); ++i) {
                    ResetFormAccess(m_factory.Items(i));
                    SetFormAccess(m_factory.Items(i));
                }
            }
        }
        break;
    case 5:
        // Test back to Prepare: the tested group's restrictions have to go first, so that the
        // editor works on unrestricted forms.
        if (m_state == TAGState::Test) {
            takeBackAll();
            setState(TAGState::Prepare);
            HookForms();
            tell(OnStateChanged);
        }
        break;
    case 6:
        EndPrepare();
        break;
    case 7:
        veto(BeforeGroupAdd, d.value);
        break;
    case 8:
        tell(AfterGroupAdd, d.value);
        break;
    case 9:
        veto(BeforeGroupDelete, d.value);
        break;
    case 10:
        tell(AfterGroupDelete, d.value);
        break;
    case 11:
        veto(BeforeGroupChange, d.value);
        break;
    case 12:
        tell(AfterGroupChange, d.value);
        break;
    case 13:
        vetoUser(BeforeUserAdd);
        break;
    case 14:
        tell(AfterUserAdd, rec);
        break;
    case 15:
        vetoUser(BeforeUserDelete);
        break;
    case 16:
        tell(AfterUserDelete, rec);
        break;
    case 17:
        vetoUser(BeforeUserChange);
        break;
    case 18:
        tell(AfterUserChange, rec);
        break;
    case 19:
        // A missing record or a destroyed form gives nullptr, which is passed on to the editor's
        // frame as "no form".
        if (m_state == TAGState::Prepare || m_state == TAGState::Test)
            PrepareShowForm(d.form ? d.form->Form.data() : nullptr);
        break;
    case 20:
        tell(OnExtraButtonClick, rec);
        break;
    case 21:
        vetoUser(OnUserValidateData);
        break;
    default:
        break;
    }
    return cont ? 0 : -1;
}

void TApplicationGuard::enterLoggedIn()
{
    if (!DoLogIn())
        return;
    // The group must be set before HookForms, because SetFormAccess looks up the rights by
    // m_currentGroup. m_user is therefore filled before event 0 is raised.
    m_currentGroup = m_user.GruppenNr;
    setState(TAGState::LoggedIn);
    HookForms();
    if (OnStateChanged)
        OnStateChanged();
}

void TApplicationGuard::enterLoggedOut()
{
    // The restrictions are taken back before the state changes, and OnStateChanged runs before
    // OnLogOut. m_user is still filled during both handlers, since logOut clears it only after
    // this event.
    m_currentGroup = 0;
    takeBackAll();
    setState(TAGState::LoggedOut);
    if (OnStateChanged)
        OnStateChanged();
    DoLogOut();
}

// Resets every form and then drops the records. The order matters: the saved flags live in the
// records, so after Clear there would be nothing left to restore from.
void TApplicationGuard::takeBackAll()
{
    for (int i = 0; i < m_factory.Count(); ++i)
        ResetFormAccess(m_factory.Items(i));
    m_factory.Clear();
}

void TApplicationGuard::StartPrepare()
{
    // The editor can be started only from LoggedIn; a second call while it is open returns here.
    if (m_state != TAGState::LoggedIn)
        return;
    if (!m_user.ProgrammAendern) {
        DoPrepareAccessDenied();
        return;
    }
    if (!DoStartPrepare())
        return;
    // Remembered before the editor's own window opens and can become the active one; this is the
    // form the editor shows first.
    m_activeFormAtPrepare = QApplication::activeWindow();
    FillClassPictures();
    // Components hidden or disabled for the user's own group must be usable again while rights are
    // edited. Doing it before the state changes also leaves the factory empty for HookForms.
    takeBackAll();
    setState(TAGState::Prepare);
    OpenPrepareWindow();
    HookForms();
    HookPopupList();
    if (OnStateChanged)
        OnStateChanged();
    PrepareShowForm(m_activeFormAtPrepare);
    ShowPrepareWindow();
}

void TApplicationGuard::EndPrepare()
{
    // Does nothing outside Prepare and Test, so an extra call is harmless.
    if ((m_state != TAGState::Prepare && m_state != TAGState::Test) || m_destroying)
        return;
    HidePrepareWindow();
    // Event 4 may have left another group here. For a user of group 3 who was testing group 5, the
    // value goes back from 5 to 3 before HookForms runs.
    m_currentGroup = m_user.GruppenNr;
    DoEndPrepare();
    // Test mode leaves another group's restrictions on the forms.
    takeBackAll();
    setState(TAGState::LoggedIn);
    HookForms();
    if (OnStateChanged)
        OnStateChanged();
}

// ---- the rights editor --------------------------------------------------

void TApplicationGuard::FillClassPictures()
{
    // Pictures are loaded once and kept for later sessions of the editor. If no picture could be
    // loaded, the map stays empty and the next StartPrepare tries again.
    if (m_picturePath.isEmpty() || !m_classPictures.isEmpty())
        return;
    // One picture per component class, named after the class: the JPEG
    // pictures in grey, the bitmaps only when there is no JPEG picture.
    const QDir dir(m_picturePath);
    auto load = [this, &dir](const QString& pattern, bool grey) {
        for (const QFileInfo& file : dir.entryInfoList({pattern}, QDir::Files)) {
            QImage image(file.absoluteFilePath());
            if (image.isNull())
                continue;
            if (grey)
                image = image.convertToFormat(QImage::Format_Grayscale8);
            // The key is the file name in upper case without its last suffix: "TButton.jpg" is
            // stored under "TBUTTON".
            m_classPictures.insert(file.completeBaseName().toUpper(), QPixmap::fromImage(image));
        }
    };
    load(QStringLiteral("*.jpg"), true);
    if (m_classPictures.isEmpty())
        load(QStringLiteral("*.bmp"), false);
}

TFrameApplicationGuardWindow* TApplicationGuard::PrepareFrame() const
{
    return m_frame;
}

TFrmApplicationGuardWindow* TApplicationGuard::PrepareWindow() const
{
    return m_window;
}

// Creates frame and window once. EndPrepare only hides the window, so a later StartPrepare finds
// both still there.
void TApplicationGuard::OpenPrepareWindow()
{
    if (!m_frame) {
        m_frame = new TFrameApplicationGuardWindow;
        m_frame->Init(this);
    }
    if (!m_window) {
        m_window = new TFrmApplicationGuardWindow(this);
        m_window->SetFrame(m_frame);
    }
}

void TApplicationGuard::ShowPrepareWindow()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
}

void TApplicationGuard::HidePrepareWindow()
{
    if (m_window)
        m_window->hide();
}

// The frame is deleted after the window that shows it. Should it have gone with the window, its
// pointer is null by now and the delete has no effect.
void TApplicationGuard::ClosePrepareWindow()
{
    if (m_window) {
        m_window->close(); // keeps its place in WindowOptions
        delete m_window.data();
    }
    delete m_frame.data();
}

void TApplicationGuard::PrepareShowForm(QWidget* form)
{
    if (m_frame)
        m_frame->ShowForm(form);
}

// Collects the forms among the top-level windows, plus the contents of MDI subwindows, which
// topLevelWidgets does not report. For these the inner widget is taken, not the QMdiSubWindow
// around it.
QList<QWidget*> TApplicationGuard::ScreenForms() const
{
    QList<QWidget*> forms;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!AGIsForm(window))
            continue; // pop-up menus, tool tips, tool windows and the like
        forms.append(window);
        for (const QMdiArea* area : window->findChildren<QMdiArea*>()) {
            for (const QMdiSubWindow* sub : area->subWindowList()) {
                if (sub->widget())
                    forms.append(sub->widget());
            }
        }
    }
    return forms;
}

bool TApplicationGuard::IsExcluded(const QObject* component) const
{
    if (!component)
        return false;
    // The semicolons on both sides force a match of the whole name: "QMessageBox" becomes
    // ";QMESSAGEBOX;" and is found, while "QMessage" becomes ";QMESSAGE;" and is not. This is why
    // each name in kExcluded needs its own pair.
    return kExcluded.contains(u';' + formKlassenName(component).toUpper() + u';');
}

QObject* TApplicationGuard::FindComponent(QWidget* form, const QString& name) const
{
    // Without this test an empty name would match the first child that has no object name.
    if (name.isEmpty())
        return nullptr;
    // Searches at any depth, ignores case and takes the first match. The form itself is not among
    // the candidates and must not be null.
    for (QObject* child : form->findChildren<QObject*>()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

// Looks up the rights of the current group for the form's class and applies them entry by entry.
// An entry is either the form's own right, a component name or a grid column key. Record and form
// may be null, for instance after the form was destroyed; then nothing happens, just as when
// BeforeSetFormAccess refuses.
void TApplicationGuard::SetFormAccess(TApplicationGuardFactoryForm* record)
{
    QWidget* form = record ? record->Form.data() : nullptr;
    if (!form || !DoBeforeSetFormAccess(form))
        return;
    const int formNr = m_data->FormNumberByClassName(formKlassenName(form));
    AGStrings rights;
    m_data->GetComponentRights(formNr, m_currentGroup, rights);
    for (const AGStringEntry& entry : std::as_const(rights)) {
        // Only the low byte of the number holds the right: 258 (256 + 2) gives 2.
        auto right = static_cast<TAGRight>(quint8(entry.object));
        // A leading asterisk marks the right of the form as a whole. It is only handed to
        // OnSetFormRight; this method changes nothing on the form for it.
        if (entry.text.startsWith(u'*')) {
            if (OnSetFormRight)
                OnSetFormRight(form, right);
            continue;
        }
        QString gridName;
        // For a column key the grid's name is searched instead of the whole key, and the field
        // name goes into m_columnFieldName, where SetComponentAccess picks it up.
        const bool column = SplitColumnKey(entry.text, gridName, m_columnFieldName);
        QObject* component = FindComponent(form, column ? gridName : entry.text);
        if (!component || isForm(component) || IsExcluded(component))
            continue; // no longer on the form
        // The handler gets the right by reference and may change it, so the comparison with All
        // has to come after this call. All means no restriction: nothing is recorded and the
        // "after" handler is not called.
        DoBeforeSetComponentAccess(form, component, right);
        if (right != TAGRight::All) {
            SetComponentAccess(record, component, right);
            DoAfterSetComponentAccess(form, component, right);
        }
    }
    // Clears the last column name, so that a later direct call of SetComponentAccess does not take
    // a grid for one of its columns.
    m_columnFieldName.clear();
    if (!rights.isEmpty())
        DoAfterSetFormAccess(form);
}

// Saves the component's present flags in the record and then applies the right. With a column name
// set, a table or tree view is treated as that one column and the view itself stays enabled and
// visible. Rights other than Disable and Hide change nothing.
void TApplicationGuard::SetComponentAccess(TApplicationGuardFactoryForm* record, QObject* component, TAGRight right)
{
    auto* action = qobject_cast<QAction*>(component);
    auto* widget = qobject_cast<QWidget*>(component);
    auto* grid = qobject_cast<QAbstractItemView*>(component);
    const bool column = !m_columnFieldName.isEmpty() && grid
                        && (qobject_cast<QTableView*>(grid) || qobject_cast<QTreeView*>(grid));

    // The component's own flags, not those inherited from its parents.
    TAGFactoryFormAccess access{component, column ? m_columnFieldName : QString(), true, true};
    if (action) {
        access.Enabled = action->isEnabled();
        access.Visible = action->isVisible();
    } else if (widget && !column) {
        // isEnabled and isVisible would also reflect the parents. On a form not shown yet,
        // isVisible is false for every child, and restoring that value would hide them all;
        // isHidden is true only for widgets that are themselves hidden.
        access.Enabled = !widget->testAttribute(Qt::WA_ForceDisabled);
        access.Visible = !widget->isHidden();
    }
    // Must come before the change below, otherwise the restricted flags would be saved as the
    // original ones.
    if (record)
        record->AddAccess(access);

    if (action) {
        if (right == TAGRight::Disable)
            action->setEnabled(false);
        else if (right == TAGRight::Hide)
            action->setVisible(false);
    } else if (column) {
        // A column can only be hidden; Disable has no effect on it. A negative section means that
        // the field has no column in this grid, and then no column is hidden.
        if (right == TAGRight::Hide) {
            const int section = GridColumnOfField(grid, m_columnFieldName);
            if (section >= 0) {
                if (auto* table = qobject_cast<QTableView*>(grid))
                    table->setColumnHidden(section, true);
                else if (auto* tree = qobject_cast<QTreeView*>(grid))
                    tree->setColumnHidden(section, true);
            }
            grid->viewport()->update();
            grid->setProperty("Tag", 1);
        }
    } else if (widget) {
        if (right == TAGRight::Disable)
            widget->setEnabled(false);
        else if (right == TAGRight::Hide)
            widget->setVisible(false);
    }
}

void TApplicationGuard::ResetComponentAccess(QObject* component, bool enabled, bool visible)
{
    // A failure at one component must not keep the caller from restoring the others.
    try {
        if (auto* action = qobject_cast<QAction*>(component)) {
            action->setEnabled(enabled);
            action->setVisible(visible);
        } else if (auto* widget = qobject_cast<QWidget*>(component)) {
            widget->setEnabled(enabled);
            widget->setVisible(visible);
        }
    } catch (...) {
    }
}

void TApplicationGuard::ResetFormAccess(TApplicationGuardFactoryForm* record)
{
    if (!record)
        return;
    // May be null when the form is already destroyed; the handlers then receive a null form.
    QWidget* form = record->Form.data();
    // A refusal leaves the form as it is and keeps the saved flags in the record.
    if (!DoBeforeResetFormAccess(form))
        return;
    for (const TAGFactoryFormAccess& access : std::as_const(record->Access)) {
        QObject* component = access.Component.data();
        if (!component)
            continue; // destroyed meanwhile
        // Copies, because the handler may change them: it can have a component restored to other
        // values than the saved ones.
        bool enabled = access.Enabled;
        bool visible = access.Visible;
        if (!DoBeforeResetComponentAccess(form, component, enabled, visible))
            continue;
        // A hidden grid column stays hidden.
        if (access.ColumnFieldName.isEmpty())
            ResetComponentAccess(component, enabled, visible);
        if (AfterResetComponentAccess)
            AfterResetComponentAccess(form, component, enabled, visible);
    }
    // The saved flags are used up. The next SetFormAccess records the components afresh, now in
    // their unrestricted state.
    record->FreeAccess();
}

// The result is always true, as the handler has no means to refuse; the same holds for DoLogIn.
bool TApplicationGuard::DoStartPrepare()
{
    if (OnStartPrepare)
        OnStartPrepare();
    return true;
}

void TApplicationGuard::DoEndPrepare()
{
    if (OnEndPrepare)
        OnEndPrepare();
}

bool TApplicationGuard::DoLogIn()
{
    if (OnLogIn)
        OnLogIn();
    return true;
}

void TApplicationGuard::DoLogOut()
{
    if (OnLogOut)
        OnLogOut();
}

bool TApplicationGuard::DoBeforeSetFormAccess(QWidget* form)
{
    // Starts as true, so without a handler the form gets its rights. The other handlers with a
    // bool follow the same pattern.
    bool cont = true;
    if (BeforeSetFormAccess)
        BeforeSetFormAccess(form, cont);
    return cont;
}

void TApplicationGuard::DoBeforeSetComponentAccess(QWidget* form, QObject* component, TAGRight& right)
{
    if (BeforeSetComponentAccess)
        BeforeSetComponentAccess(form, component, right);
}

void TApplicationGuard::DoAfterSetComponentAccess(QWidget* form, QObject* component, TAGRight right)
{
    if (AfterSetComponentAccess)
        AfterSetComponentAccess(form, component, right);
}

void TApplicationGuard::DoAfterSetFormAccess(QWidget* form)
{
    if (AfterSetFormAccess)
        AfterSetFormAccess(form);
}

bool TApplicationGuard::DoPrepareForm(QWidget* form)
{
    bool cont = true;
    if (OnPrepareForm)
        OnPrepareForm(form, cont);
    return cont;
}

bool TApplicationGuard::DoBeforeResetFormAccess(QWidget* form)
{
    bool cont = true;
    if (BeforeResetFormAccess)
        BeforeResetFormAccess(form, cont);
    return cont;
}

void TApplicationGuard::DoAfterResetFormAccess(QWidget* form)
{
    if (AfterResetFormAccess)
        AfterResetFormAccess(form);
}

bool TApplicationGuard::DoBeforeResetComponentAccess(QWidget* form, QObject* component, bool& enabled,
                                                     bool& visible)
{
    bool cont = true;
    if (BeforeResetComponentAccess)
        BeforeResetComponentAccess(form, component, enabled, visible, cont);
    return cont;
}

void TApplicationGuard::DoPrepareAccessDenied()
{
    if (OnPrepareAccessDenied)
        OnPrepareAccessDenied();
}

// Puts the caption, if there is one, on a line above the component's display text. With the
// caption "Rights" and a button "Save" the result is "Rights", a line break and "Save". The
// handler runs last and can replace the whole text.
void TApplicationGuard::GetPrepareHintText(QObject* component, QString& text)
{
    QString display;
    GetDisplayText(component, display);
    const QString& caption = m_hintOptions.Caption;
    text = caption.isEmpty() ? display : caption + QStringLiteral("\r\n") + display;
    if (OnGetPrepareHintText)
        OnGetPrepareHintText(component, text);
}

// The line is changed in place by the handler; without one it stays as it was. DoEncrypteData
// works the same way.
void TApplicationGuard::DoDecrypteData(QString& line)
{
    if (OnDecrypteData)
        OnDecrypteData(line);
}

void TApplicationGuard::DoEncrypteData(QString& line)
{
    if (OnEncrypteData)
        OnEncrypteData(line);
}

// Takes the first text that isn't empty: title or text, then object name, then class name. A
// component without a text property yields an empty string there and falls through to its name. A
// null component gives an empty text and does not reach the handler.
void TApplicationGuard::GetDisplayText(QObject* component, QString& text)
{
    text.clear();
    if (!component)
        return;
    if (isForm(component))
        text = static_cast<QWidget*>(component)->windowTitle();
    else if (const auto* action = qobject_cast<QAction*>(component))
        text = action->text();
    else
        text = component->property("text").toString();
    if (text.isEmpty())
        text = component->objectName();
    if (text.isEmpty())
        text = formKlassenName(component);
    if (OnGetDisplayText)
        OnGetDisplayText(component, text);
}

// The component is passed by reference, so the handler may put another one in its place or set it
// to null. The pointer is therefore tested again at the end, and the caller has to go on with the
// changed one.
bool TApplicationGuard::DoPrepareComponent(QWidget* form, QObject*& component)
{
    if (!component || isForm(component))
        return false;
    bool cont = true;
    if (OnPrepareComponent)
        OnPrepareComponent(form, component, cont);
    return cont && component;
}

QString TApplicationGuard::SystemUserName() const
{
    // Uses the account of the effective user id; the USER variable serves only when the system has
    // no entry for it.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// ---- login --------------------------------------------------------------

void TApplicationGuardUsers::logOut()
{
    // The filter goes off first, so that the name list and the search at the next login cover the
    // whole user table. m_user is cleared last because the handlers called by event 1 may still
    // need to know who is leaving.
    m_owner->Data()->TTabUser->setFiltered(false);
    m_owner->DoEvent(1);
    m_owner->m_user.Clear();
}

bool TApplicationGuardUsers::LogIn()
{
    TApplicationGuard& guard = *m_owner;
    // No login while the editor is open or a group is being tested.
    if (guard.m_state != TAGState::LoggedOut && guard.m_state != TAGState::LoggedIn)
        return false;
    // The old user is logged out before the dialog appears, so cancelling it leaves nobody logged
    // in.
    logOut();
    QString password;
    QString name;
    if (guard.UseWindowsUserName()) {
        name = guard.SystemUserName();
        // Longer names are not offered: a system name of 21 characters leaves the field empty.
        if (name.size() > 20)
            name.clear();
    }
    // Repeats until a login succeeds, the dialog is cancelled or OnLogInFailure refuses another
    // attempt. Without that handler the dialog simply comes again. The names are read anew each
    // round, and name and password keep their values between rounds.
    for (;;) {
        QStringList names;
        AGStrings stored;
        guard.Data()->TTabUser->FillStrings({QStringLiteral("AnmeldeName")}, stored, QString());
        for (const AGStringEntry& entry : std::as_const(stored)) {
            if (!entry.text.isEmpty())
                names.append(entry.text);
        }
        if (!guard.AdminName().isEmpty())
            names.append(guard.AdminName());
        if (!TFrmApplicationGuardPWDlg::Execute(names, password, guard.UserNameIsPassword(), name))
            return false;
        if (checkLogIn(name, password))
            return true;
        if (guard.DoEvent(2) < 0)
            return false;
    }
}

// Tries the built-in administrator first and then the user table. In both cases m_user has to be
// complete before event 0, which takes the group from it and sets the rights. A failed attempt
// runs logOut, so the log-out handlers are called for it as well.
bool TApplicationGuardUsers::checkLogIn(const QString& name, const QString& password)
{
    TApplicationGuard& guard = *m_owner;
    TApplicationGuardUser& user = guard.m_user;
    const bool caseSensitive = guard.PasswordCaseSensitive();

    // The built-in administrator: its password only ever as a hash.
    if (!guard.AdminName().isEmpty() && AGNamesEqual(name, guard.AdminName(), caseSensitive)
        && PasswordHash::isHash(guard.AdminPasswordHash())
        && AGPasswordMatches(password, guard.AdminPasswordHash(), caseSensitive)) {
        // Name, login name and the numbers -2 are fixed and do not depend on what AdminName is set
        // to.
        user.Clear();
        user.IsAdmin = true;
        user.Name = QStringLiteral("Admin");
        user.AnmeldeName = QStringLiteral("Admin");
        user.GruppenNr = -2;
        user.Nummer = -2;
        user.UserAendern = true;
        user.ProgrammAendern = true;
        user.LoggedIn = true;
        guard.DoEvent(0);
        return true;
    }

    TApplicationGuardTable* users = guard.Data()->TTabUser;
    // An empty password is refused here, even if the stored one were empty too.
    if (!name.isEmpty() && !password.isEmpty() && users->Locate({QStringLiteral("AnmeldeName")}, {name}, 0)) {
        const QString stored = users->FieldByName(QStringLiteral("Passwort")).AsString();
        if (AGPasswordMatches(password, stored, caseSensitive)) {
            if (!PasswordHash::isHash(stored)) {
                // Clear text of older data: stored as a hash from now on.
                users->Edit();
                // If the table did not enter edit mode, the stored value stays as it is and the
                // login still succeeds.
                if (users->state() == TApplicationGuardTable::State::Edit) {
                    users->FieldByName(QStringLiteral("Passwort"))
                        .setAsString(AGStoredPassword(password, caseSensitive));
                    users->Post();
                }
            }
            user.Name = users->FieldByName(QStringLiteral("Name")).AsString();
            user.GruppenNr = users->FieldByName(QStringLiteral("GruppenNr")).AsInteger();
            user.Nummer = users->FieldByName(QStringLiteral("Nummer")).AsInteger();
            // Read after the possible Post, so that it holds the newly stored hash and not the
            // former clear text.
            user.Passwort = users->FieldByName(QStringLiteral("Passwort")).AsString();
            user.Arbeitsverzeichnis = users->FieldByName(QStringLiteral("Arbeitsverzeichnis")).AsString();
            user.UserAendern = users->FieldByName(QStringLiteral("UserAendern")).AsBoolean();
            user.ProgrammAendern = users->FieldByName(QStringLiteral("ProgrammAendern")).AsBoolean();
            user.AnmeldeName = users->FieldByName(QStringLiteral("AnmeldeName")).AsString();
            user.LoggedIn = true;
            user.IsAdmin = false;
            guard.DoEvent(0);
            return true;
        }
    }
    logOut();
    return false;
}

} // namespace zv
