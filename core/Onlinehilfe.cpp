/*
 * Builds the address of a support request from the configuration and the running session and hands
 * it to the desktop's browser. A click runs through the anfrageAdresse() without parameters, which
 * gathers the values from the global objects, into the static one, which checks the address and
 * attaches the query. An empty URL stands for "not configured" between these steps, and the click
 * then shows a warning instead of opening anything.
 */
#include "core/Onlinehilfe.h"

#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "platform/Prompt.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

TFOnlinehilfe::TFOnlinehilfe(QWidget* parent)
    : TFVeskForm(parent)
{
    // Only its size and position are kept.
    zVeskSplitterSave = TSplitterSave::spNo;
    zVeskGridSave = TGridSave::sgNo;
    setObjectName(QStringLiteral("FOnlinehilfe"));
    setWindowTitle(QStringLiteral("Onlinehilfe anfordern"));
    // Closing deletes the window, so it has to be created with new, and a plain pointer to it is
    // stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* layout = new QVBoxLayout(this);
    lHinweis = new QLabel(this);
    lHinweis->setObjectName(QStringLiteral("lHinweis"));
    lHinweis->setText(QStringLiteral("Sie haben ein Problem und kommen nicht weiter?\r\n"
                                     "Fordern Sie einfach unsere Hilfe an - über das Internet!\r\n\r\n"
                                     "1. Stellen Sie eine Verbindung zum Internet her!\r\n"
                                     "2. Klicken Sie auf den Button, um Unterstützung anzufordern!"));
    layout->addWidget(lHinweis);
    btnAnfordern = new QPushButton(QStringLiteral("Unterstützung anfordern"), this);
    btnAnfordern->setObjectName(QStringLiteral("btnAnfordern"));
    layout->addWidget(btnAnfordern, 0, Qt::AlignLeft);
    layout->addStretch();
    connect(btnAnfordern, &QPushButton::clicked, this, &TFOnlinehilfe::btnAnfordernClick);
    resize(520, 260);
}

QUrl TFOnlinehilfe::anfrageAdresse(const QString& adresse, const QString& token, const QString& programm,
                                   int kundenNr, const QString& benutzer)
{
    const QUrl basis(adresse.trimmed(), QUrl::StrictMode);
    if (!basis.isValid() || (basis.scheme() != QLatin1String("https") && basis.scheme() != QLatin1String("http"))
        || basis.host().isEmpty())
        return {};
    const std::pair<const char*, QString> werte[] = {
        {"lang", QStringLiteral("ge")},
        {"owner", token},
        {"type", QStringLiteral("1")},
        {"ref", QStringLiteral("Programm:") + programm},
        {"ref2", QStringLiteral("Kunde:") + QString::number(kundenNr) + QLatin1Char(':') + benutzer},
    };
    // Encoding each value by itself keeps "&" and "=" inside a value from splitting the query:
    // customer 12 and user "A&B" give ref2=Kunde%3A12%3AA%26B.
    QByteArray abfrage;
    for (const auto& [schluessel, wert] : werte) {
        if (!abfrage.isEmpty())
            abfrage += '&';
        abfrage += schluessel;
        abfrage += '=';
        abfrage += QUrl::toPercentEncoding(wert);
    }
    QUrl url = basis;
    // Replaces any query the configured address already has. The encoded text is plain ASCII, so
    // the Latin-1 conversion loses nothing.
    url.setQuery(QString::fromLatin1(abfrage), QUrl::StrictMode);
    return url;
}

QUrl TFOnlinehilfe::anfrageAdresse() const
{
    // Without the global data the result is empty and the click reports a missing set-up; a
    // missing main window merely leaves the program title and user blank.
    if (!_dataGlobal)
        return {};
    return anfrageAdresse(_dataGlobal->Einstellungen.onlineHilfeAdresse, _dataGlobal->Einstellungen.onlineHilfeToken,
                          FHaupt ? FHaupt->windowTitle() : QString(), _dataGlobal->InterneKundenNr,
                          FHaupt ? FHaupt->UserName : QString());
}

void TFOnlinehilfe::btnAnfordernClick()
{
    const QUrl url = anfrageAdresse();
    if (url.isEmpty()) {
        warning(QStringLiteral("Die Adresse der Onlinehilfe ist nicht eingerichtet.\r\n"
                               "Bitte wenden Sie sich an Ihren Administrator."));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        warning(QStringLiteral("Der Browser konnte nicht gestartet werden."));
}

} // namespace zv
