// Texts cut to a column width by characters: a pair of UTF-16 units outside
// the base plane stays whole or goes whole.

#include "database/Zeichen.h"

#include <QTest>

using namespace zv;

namespace {

const QString Lachen = QStringLiteral("\U0001F600"); // two units, one character

} // namespace

class TstZeichen : public QObject
{
    Q_OBJECT

private slots:
    void kuerzen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("breite");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<int>("anzahl"); // characters of the text

        const QString a29(29, u'A');
        QTest::newRow("kürzer als die Breite") << QStringLiteral("Meier") << 30 << QStringLiteral("Meier") << 5;
        QTest::newRow("Emoji als 30. Zeichen bleibt ganz") << a29 + Lachen + u'x' << 30 << a29 + Lachen << 31;
        QTest::newRow("Emoji als 30. Zeichen, Breite 29") << a29 + Lachen << 29 << a29 << 30;
        QTest::newRow("nur Emojis") << Lachen + Lachen + Lachen << 2 << Lachen + Lachen << 3;
        QTest::newRow("einzelne hohe Hälfte zählt als ein Zeichen")
            << QStringLiteral("ab") + QChar(0xD83D) + u'c' << 3 << QStringLiteral("ab") + QChar(0xD83D) << 4;
        QTest::newRow("U+FEFF ist ein Zeichen") << QStringLiteral("a\uFEFFb") << 2 << QStringLiteral("a\uFEFF") << 3;
        QTest::newRow("Breite 0") << QStringLiteral("abc") << 0 << QString() << 3;
        QTest::newRow("negative Breite") << QStringLiteral("abc") << -1 << QString() << 3;
        QTest::newRow("leer") << QString() << 5 << QString() << 0;
    }

    void kuerzen()
    {
        QFETCH(QString, text);
        QFETCH(int, breite);
        QFETCH(QString, erwartet);
        QFETCH(int, anzahl);
        QCOMPARE(db::zeichenKuerzen(text, breite), erwartet);
        QCOMPARE(db::zeichenAnzahl(text), qsizetype(anzahl));
    }
};

QTEST_GUILESS_MAIN(TstZeichen)
#include "tst_zeichen.moc"
