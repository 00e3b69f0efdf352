#include "platform/Klang.h"

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

KlangDienst::~KlangDienst() = default;

KlangDienst& klang()
{
    static SystemKlang system;
    KlangDienst* installiert = KlangDienst::installed();
    return installiert ? *installiert : system;
}

QByteArray tonWelle(int frequenzHz, int dauerMs)
{
    constexpr int kRate = 44100;
    const int proben = std::max(0, static_cast<int>(qint64(kRate) * std::max(0, dauerMs) / 1000));
    const int rampe = std::min(proben / 2, kRate / 200); // 5 ms
    QByteArray daten;
    QDataStream s(&daten, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    const quint32 datenBytes = quint32(proben) * 2;
    s.writeRawData("RIFF", 4);
    s << quint32(36 + datenBytes);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << datenBytes;
    for (int i = 0; i < proben; ++i) {
        double huelle = 1.0;
        if (rampe > 0)
            huelle = std::min({1.0, double(i) / rampe, double(proben - 1 - i) / rampe});
        const double wert = std::sin(2.0 * std::numbers::pi * frequenzHz * i / kRate) * huelle * 0.5;
        s << qint16(std::lround(wert * 32767.0));
    }
    return daten;
}

struct SystemKlang::Daten
{
    std::unique_ptr<QSoundEffect> welle;
    QHash<QString, QSoundEffect*> toene; // by "pitch/length"
    std::unique_ptr<QTemporaryDir> ordner;
};

SystemKlang::SystemKlang()
    : d(std::make_unique<Daten>())
{
}

SystemKlang::~SystemKlang()
{
    qDeleteAll(d->toene);
}

void SystemKlang::wellenDateiLaden(const QString& pfad)
{
    d->welle = std::make_unique<QSoundEffect>();
    d->welle->setSource(QUrl::fromLocalFile(pfad));
}

void SystemKlang::wellenDateiSpielen()
{
    if (d->welle && d->welle->status() != QSoundEffect::Error)
        d->welle->play();
}

void SystemKlang::ton(int frequenzHz, int dauerMs)
{
    const QString schluessel = QStringLiteral("%1/%2").arg(frequenzHz).arg(dauerMs);
    QSoundEffect* effekt = d->toene.value(schluessel);
    if (!effekt) {
        if (!d->ordner)
            d->ordner = std::make_unique<QTemporaryDir>();
        if (!d->ordner->isValid())
            return;
        const QString datei = d->ordner->filePath(QStringLiteral("ton-%1-%2.wav").arg(frequenzHz).arg(dauerMs));
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly) || f.write(tonWelle(frequenzHz, dauerMs)) < 0)
            return;
        f.close();
        effekt = new QSoundEffect;
        effekt->setSource(QUrl::fromLocalFile(datei));
        d->toene.insert(schluessel, effekt);
    }
    effekt->play();
}

void AufzeichnenderKlang::wellenDateiLaden(const QString& pfad)
{
    geladen = pfad;
    aufgezeichnet << QStringLiteral("laden ") + pfad;
}

void AufzeichnenderKlang::wellenDateiSpielen()
{
    aufgezeichnet << (geladen.isEmpty() ? QStringLiteral("spielen") : QStringLiteral("spielen ") + geladen);
}

void AufzeichnenderKlang::ton(int frequenzHz, int dauerMs)
{
    aufgezeichnet << QStringLiteral("ton %1 %2").arg(frequenzHz).arg(dauerMs);
}

} // namespace zv
