// Exceptions that leave an event handler reach the installed handler
// instead of ending the program.

#include "core/Programm.h"

#include <QEvent>
#include <QTest>

#include <stdexcept>

namespace {

class Werfer : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Fehler im Ereignis");
        return QObject::event(e);
    }
};

} // namespace

class TstAnwendung : public QObject
{
    Q_OBJECT

private slots:
    void ausnahmeErreichtDieBehandlung()
    {
        QStringList gesehen;
        zv::Programm::setzeFehlerbehandlung([&](const std::exception& e) { gesehen << QString::fromUtf8(e.what()); });
        Werfer w;
        QEvent ereignis(QEvent::User);
        QCoreApplication::sendEvent(&w, &ereignis);
        QCOMPARE(gesehen, QStringList{QStringLiteral("Fehler im Ereignis")});

        zv::Programm::setzeFehlerbehandlung(nullptr); // without a handler: logged, the program goes on
        QCoreApplication::sendEvent(&w, &ereignis);
        QCOMPARE(gesehen.size(), 1);
    }
};

int main(int argc, char* argv[])
{
    zv::ZvAnwendung app(argc, argv);
    TstAnwendung test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anwendung.moc"
