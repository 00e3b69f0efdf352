#pragma once

// The rights component: login, the logged-in user, the states (logged out,
// logged in, prepare mode of the rights editor, test mode) and applying the
// rights of a user group to the components and grid columns of a form.
//
// Events are std::function members, called directly; a handler that may
// veto gets a bool& AContinue that starts true.

#include "core/ApplicationGuardData.h"
#include "core/ApplicationGuardHook.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace zv {

struct TAGPrepareWindowOptions
{
    QString Caption;
    QColor Color = Qt::white;
    int Left = 50;
    int Top = 50;
    int Width = 225;
    int Height = 300;
};

struct TAGPrepareHintOptions
{
    QString Caption = QStringLiteral("[Application Guard]");
    QColor Color = QColor(255, 255, 225);
    bool Enabled = true;
};

class TFrameApplicationGuardWindow;
class TFrmApplicationGuardWindow;

enum class TAGSelectKey { pk_Shift, pk_Control };

enum class TAGState : quint8 {
    LoggedOut = 0,
    Prepare = 1, // the rights editor is open
    LoggedIn = 2,
    Test = 3,    // prepare mode showing a group's rights on the real forms
};

class TApplicationGuard : public QObject
{
    Q_OBJECT

public:
    explicit TApplicationGuard(QObject* parent = nullptr);
    ~TApplicationGuard() override;

    // ---- properties ---------------------------------------------------
    // Whether forms are looked after and rights applied; OnGetActive, when
    // assigned, decides instead.
    bool Active() const;
    void setActive(bool active) { m_active = active; }
    QString AdminName() const { return m_adminName; }
    void setAdminName(const QString& name) { m_adminName = name; }
    // The administrator's password as a PasswordHash text (from the
    // protected settings file). Any other value lets nobody in.
    QString AdminPasswordHash() const { return m_adminPasswordHash; }
    void setAdminPasswordHash(const QString& hash) { m_adminPasswordHash = hash; }
    QString PicturePath() const { return m_picturePath; }
    void setPicturePath(const QString& path) { m_picturePath = path; }
    bool UserNameIsPassword() const { return m_userNameIsPassword; }
    void setUserNameIsPassword(bool on) { m_userNameIsPassword = on; }
    bool UseWindowsUserName() const { return m_useWindowsUserName; }
    void setUseWindowsUserName(bool on) { m_useWindowsUserName = on; }
    static constexpr double Version = 1.82;
    QString InitialUserWorkDir() const { return m_initialUserWorkDir; }
    void setInitialUserWorkDir(const QString& dir) { m_initialUserWorkDir = dir; }
    bool PasswordCaseSensitive() const { return m_passwordCaseSensitive; }
    void setPasswordCaseSensitive(bool on) { m_passwordCaseSensitive = on; }
    TAGPrepareWindowOptions& WindowOptions() { return m_windowOptions; }
    TAGSelectKey PrepareSelectKey() const { return m_prepareSelectKey; }
    void setPrepareSelectKey(TAGSelectKey key) { m_prepareSelectKey = key; }
    bool ExtraButtonVisible() const { return m_extraButtonVisible; }
    void setExtraButtonVisible(bool on) { m_extraButtonVisible = on; }
    QString ExtraButtonCaption() const { return m_extraButtonCaption; }
    void setExtraButtonCaption(const QString& caption) { m_extraButtonCaption = caption; }
    TAGPrepareHintOptions& HintOptions() { return m_hintOptions; }

    // ---- parts --------------------------------------------------------
    TDataApplicationGuard* Data() const { return m_data; }
    TApplicationGuardUser& User() { return m_user; }
    TApplicationGuardUsers& Users() { return m_users; }
    TApplicationGuardCustomData& CustomData() { return m_customData; }
    TApplicationGuardFactory& Factory() { return m_factory; }
    TAGState State() const { return m_state; }
    int CurrentGroup() const { return m_currentGroup; }
    // The field name of the grid column whose right is being applied.
    QString CurrentColumnFieldName() const { return m_columnFieldName; }

    // ---- events -------------------------------------------------------
    std::function<void(QWidget* form, bool& AContinue)> BeforeSetFormAccess;
    std::function<void(QWidget* form, QObject* component, TAGRight& right)> BeforeSetComponentAccess;
    std::function<void(QWidget* form)> AfterSetFormAccess;
    std::function<void(QWidget* form, QObject* component, TAGRight right)> AfterSetComponentAccess;
    std::function<void(QWidget* form, TAGRight right)> OnSetFormRight;
    std::function<void(QWidget* form, bool& AContinue)> BeforeResetFormAccess;
    std::function<void(QWidget* form, QObject* component, bool& enabled, bool& visible, bool& AContinue)>
        BeforeResetComponentAccess;
    std::function<void(QWidget* form)> AfterResetFormAccess; // never raised
    std::function<void(QWidget* form, QObject* component, bool enabled, bool visible)> AfterResetComponentAccess;
    std::function<void()> OnEndPrepare;
    std::function<void()> OnStartPrepare;
    std::function<void(QWidget* form, bool& AContinue)> OnPrepareForm;
    std::function<void(QWidget* form, QObject*& component, bool& AContinue)> OnPrepareComponent;
    std::function<void()> OnPrepareAccessDenied;
    std::function<void(QObject* component, QString& text)> OnGetDisplayText;
    std::function<void(QObject* component, QString& text)> OnGetPrepareHintText;
    std::function<void(int data, bool& AContinue)> BeforeGroupAdd, BeforeGroupDelete, BeforeGroupChange;
    std::function<void(int data)> AfterGroupAdd, AfterGroupDelete, AfterGroupChange;
    std::function<void(TUserEditRec& rec, bool& AContinue)> BeforeUserAdd, BeforeUserDelete, BeforeUserChange;
    std::function<void(TUserEditRec& rec)> AfterUserAdd, AfterUserDelete, AfterUserChange;
    std::function<void(TUserEditRec& rec, bool& AContinue)> OnUserValidateData;
    std::function<void(TUserEditRec& rec)> OnExtraButtonClick;
    std::function<void(QString& data)> OnEncrypteData, OnDecrypteData;
    std::function<void()> OnLogIn, OnLogOut;
    std::function<void(bool& AContinue)> OnLogInFailure;
    std::function<void()> OnStateChanged;
    std::function<void(bool& active)> OnGetActive;

    // ---- operations ---------------------------------------------------
    // Opens the rights editor (only when logged in; a user without
    // ProgrammAendern gets OnPrepareAccessDenied).
    void StartPrepare();
    // Closes it (only in prepare or test mode).
    void EndPrepare();
    // The one entry through which the editor and the login report what
    // happens. 0, or -1 when a handler answered AContinue false.
    //   0 logged in, 1 logged out, 2 login failure, 3 start test,
    //   4 group chosen (data: group), 5 end test, 6 end prepare,
    //   7/8 group add, 9/10 group delete, 11/12 group change (data: group),
    //   13/14 user add, 15/16 user delete, 17/18 user change,
    //   19 show a form in the editor, 20 extra button, 21 validate user.
    int DoEvent(int kind, int data = 0);
    int DoEvent(int kind, TUserEditRec& rec);
    int DoEvent(int kind, TApplicationGuardFactoryForm* form);

    // Looks after every form of the program and, when logged in or in test
    // mode, applies the current group's rights to it. Only when Active.
    // Hooked forms are also those shown later (and the children of MDI
    // areas); a destroyed form's record is dropped.
    virtual void HookForms();
    virtual void HookForm(QWidget* form);
    // What a watched form reports: a form shown is hooked.
    void ApplicationMessage(QObject* component, QEvent* event);
    // Prepare mode: the editor shows the form and selects the component.
    void ComponentSelected(QWidget* form, QObject* component);
    // A component that is going away leaves its form's access records.
    void RemoveComponent(QObject* component);
    // A modal form in prepare or test mode gets the rights window, so that
    // the window stays usable while the form runs; ModalFormTimer does it
    // from inside the form's message loop.
    void PrepareModalForm(TApplicationGuardFactoryForm* form);
    void ModalFormTimer();
    // The hint window of prepare mode (null until first shown) and the
    // control it was computed for last.
    TApplicationGuardHintWindow* HintWindow() const { return m_hintWindow; }
    QObject* HintControl() const { return m_hintControl; }
    // Applies the current group's rights to a form; takes them back.
    void SetFormAccess(TApplicationGuardFactoryForm* form);
    void ResetFormAccess(TApplicationGuardFactoryForm* form);
    bool IsExcluded(const QObject* component) const;
    // The component of a form with this name (without regard to case).
    QObject* FindComponent(QWidget* form, const QString& name) const;

    // The rights editor while it exists (prepare mode creates it).
    TFrameApplicationGuardWindow* PrepareFrame() const;
    TFrmApplicationGuardWindow* PrepareWindow() const;
    // The picture of a component class from PicturePath; null when none.
    QPixmap ClassPicture(const QString& className) const { return m_classPictures.value(className.toUpper()); }

    virtual void SetComponentAccess(TApplicationGuardFactoryForm* form, QObject* component, TAGRight right);
    virtual void ResetComponentAccess(QObject* component, bool enabled, bool visible);
    virtual bool DoStartPrepare();
    virtual void DoEndPrepare();
    virtual bool DoLogIn();
    virtual void DoLogOut();
    virtual bool DoBeforeSetFormAccess(QWidget* form);
    virtual void DoBeforeSetComponentAccess(QWidget* form, QObject* component, TAGRight& right);
    virtual void DoAfterSetComponentAccess(QWidget* form, QObject* component, TAGRight right);
    virtual void DoAfterSetFormAccess(QWidget* form);
    virtual bool DoPrepareForm(QWidget* form);
    virtual bool DoBeforeResetFormAccess(QWidget* form);
    virtual void DoAfterResetFormAccess(QWidget* form);
    virtual bool DoBeforeResetComponentAccess(QWidget* form, QObject* component, bool& enabled, bool& visible);
    virtual void DoPrepareAccessDenied();
    virtual void GetPrepareHintText(QObject* component, QString& text);
    virtual void DoDecrypteData(QString& line);
    virtual void DoEncrypteData(QString& line);
    virtual void GetDisplayText(QObject* component, QString& text);
    virtual bool DoPrepareComponent(QWidget* form, QObject*& component);

protected:
    // The login name of the person at the computer, "" when unknown.
    virtual QString SystemUserName() const;
    // The forms of the program: its windows and the children of MDI areas.
    virtual QList<QWidget*> ScreenForms() const;

    // Steps of prepare mode that the rights editor and the form watching
    // fill in; here they do nothing.
    virtual void FillClassPictures();
    virtual void OpenPrepareWindow();           // create editor frame and rights window if missing
    virtual void ShowPrepareWindow();
    virtual void HidePrepareWindow();
    virtual void ClosePrepareWindow();          // on destruction
    virtual void PrepareShowForm(QWidget* form); // the editor shows a form (or none)
    // Starts watching the program's events (once; stays until the end).
    void HookApplication();
    // Ctrl with a menu command selects it in prepare mode, whether forms
    // are hooked or not.
    virtual void HookPopupList();
    virtual void HideHint();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TApplicationGuardUsers;

    struct EventData;
    int doEvent(int kind, EventData& data);
    void enterLoggedIn();
    void enterLoggedOut();
    void takeBackAll();
    void setState(TAGState state);

    bool m_active = true;
    QString m_adminName;
    QString m_adminPasswordHash;
    QString m_picturePath;
    bool m_userNameIsPassword = true;
    bool m_useWindowsUserName = true;
    QString m_initialUserWorkDir;
    bool m_passwordCaseSensitive = false;
    TAGPrepareWindowOptions m_windowOptions;
    TAGSelectKey m_prepareSelectKey = TAGSelectKey::pk_Control;
    bool m_extraButtonVisible = false;
    QString m_extraButtonCaption = QStringLiteral("&Extras");
    TAGPrepareHintOptions m_hintOptions;

    TDataApplicationGuard* m_data = nullptr;
    bool m_ownsData = false;
    bool m_destroying = false;
    TAGState m_state = TAGState::LoggedOut;
    int m_currentGroup = 0;
    QString m_columnFieldName;
    QPointer<QWidget> m_activeFormAtPrepare;
    TApplicationGuardUser m_user;
    TApplicationGuardUsers m_users;
    TApplicationGuardCustomData m_customData;
    TApplicationGuardFactory m_factory;
    QPointer<TFrameApplicationGuardWindow> m_frame;
    QPointer<TFrmApplicationGuardWindow> m_window;
    QMap<QString, QPixmap> m_classPictures; // upper-cased class name

    // Form watching.
    void watchEvents(bool& hooked);
    bool hookEvent(QWidget* widget, QEvent* event);
    bool selectKeyDown(Qt::KeyboardModifiers modifiers) const;
    QWidget* controlAt(QWidget* form, const QPoint& globalPos) const;
    void selectByClick(QWidget* form, const QPoint& globalPos);
    bool menuCommand(QMenu* menu, QAction* action);
    void showPrepareHint(QWidget* form, const QPoint& globalPos);
    void formActivated(QWidget* form); // prepare mode: the editor shows it
    void hookFailed(QWidget* widget, const QString& what);
    void moveRightsWindow(QWidget* host);
    void modalFormHidden(QWidget* form);
    bool m_appHooked = false;
    bool m_popupHooked = false;
    bool m_eatRelease = false;
    bool m_swallowing = false; // the event being handled is eaten even when handling fails
    bool m_popupErrorShown = false;
    QPointer<TApplicationGuardHintWindow> m_hintWindow;
    QPointer<QObject> m_hintControl;
    QString m_hintText;
    QRect m_hintRect;
    QPointer<QWidget> m_pendingModal;
    QList<QPointer<QWidget>> m_modalHosts; // forms the rights window was moved onto, innermost last
    bool m_modalTimerConnected = false;
};

} // namespace zv
