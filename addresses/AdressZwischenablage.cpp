#include "addresses/AdressZwischenablage.h"

#include "addresses/Adressen.h"
#include "core/Programm.h"
#include "database/DataSet.h"
#include "database/Zeichen.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

namespace zv {

namespace {

constexpr int kZeilen = 5;

// A whole number as the first five characters: digits, an optional sign first.
bool istPostleitzahlZeile(const QString& zeile)
{
    const QString anfang = zeile.left(5);
    int i = anfang.startsWith(QLatin1Char('+')) || anfang.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (i >= anfang.size())
        return false;
    for (; i < anfang.size(); ++i)
        if (!anfang.at(i).isDigit() || anfang.at(i).unicode() > 127)
            return false;
    return true;
}

} // namespace

bool zwischenablageHatText(const QString& text)
{
    return !text.trimmed().isEmpty();
}

ZwischenablageAdresse adresseAusText(const QString& text)
{
    QString einheitlich = text;
    einheitlich.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = einheitlich.split(QLatin1Char('\n'));
    while (l.size() > kZeilen)
        l.removeLast();
    while (l.size() < kZeilen)
        l.append(QString());
    for (QString& zeile : l)
        zeile = zeile.trimmed();

    int p = kZeilen; // no postcode line
    for (int i = 0; i < kZeilen; ++i)
        if (istPostleitzahlZeile(l[i])) {
            p = i;
            break;
        }
    const QString plzZeile = p < kZeilen ? l[p] : QString();

    ZwischenablageAdresse a;
    if (p < kZeilen - 1)
        a.telefon = l[p + 1];
    if (p < kZeilen) {
        if (p > 0 && l[p - 1] != l[0])
            a.strasse = l[p - 1];
    } else if (l[4] != l[0]) {
        a.strasse = l[4];
    }
    if (l[1] != a.strasse && l[1] != plzZeile)
        a.bezeich = l[1];
    a.suchname = db::zeichenKuerzen(l[0], ZwischenablageBreite::Suchname);
    a.name = db::zeichenKuerzen(l[0], ZwischenablageBreite::Name);
    a.bezeich = db::zeichenKuerzen(a.bezeich, ZwischenablageBreite::Bezeich);
    a.strasse = db::zeichenKuerzen(a.strasse, ZwischenablageBreite::Strasse);
    a.plz = db::zeichenKuerzen(plzZeile, 5);
    a.ort = db::zeichenKuerzen(plzZeile.mid(5).trimmed(), ZwischenablageBreite::Ort);
    a.telefon = db::zeichenKuerzen(a.telefon, ZwischenablageBreite::Telefon);
    return a;
}

// ---- The address window's "Import" and the search name edit of a new address.

namespace {

// Entering the edit selects its whole text.
class GanzWaehlen : public QObject
{
public:
    explicit GanzWaehlen(QLineEdit* edit)
        : QObject(edit)
        , m_edit(edit)
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_edit, &QLineEdit::selectAll);
        return false;
    }

private:
    QLineEdit* m_edit;
};

} // namespace

void TFAdressen::suchnameGanzWaehlen()
{
    if (!tSuchname->property("zvGanzWaehlen").toBool()) {
        tSuchname->setProperty("zvGanzWaehlen", true);
        new GanzWaehlen(tSuchname);
    }
}

void TFAdressen::btExAdressClick()
{
    const QString text = QApplication::clipboard()->text();
    if (!zwischenablageHatText(text)) {
        info(QStringLiteral("keine Adresse in der Zwischenablage !"));
        return;
    }
    const ZwischenablageAdresse a = adresseAusText(text);
    if ((!tSuchname->text().isEmpty() || !tName->text().isEmpty())
        && question(QStringLiteral("wollen Sie die Adresse durch die externe Adresse ersetzen?")) != PromptButton::Yes)
        return;
    // No address shown: a new one, as "Neu" makes it.
    if (!ibAdress->isActive() || (ibAdress->isEmpty() && ibAdress->state() != db::DataSet::State::Insert)) {
        btnNeuClick();
        if (!ibAdress->isActive() || ibAdress->state() != db::DataSet::State::Insert)
            return;
    }
    try {
        if (ibAdress->state() == db::DataSet::State::Browse)
            ibAdress->edit();
        const QList<QPair<const char*, QString>> felder = {{"SUCHNAME", a.suchname}, {"NAME", a.name},       {"BEZEICH", a.bezeich},
                                                           {"STRASSE", a.strasse},   {"PLZ", a.plz},         {"ORT", a.ort},
                                                           {"TELEFON", a.telefon}};
        for (const auto& [feld, wert] : felder)
            ibAdress->setValue(QString::fromLatin1(feld), wert);
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

} // namespace zv
