#pragma once

#include "platform/Installierbar.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace zv {

// Short sounds of the program: a wave file the user chose, and a plain tone.
// klang() returns the installed service; tests install AufzeichnenderKlang.
class KlangDienst : public Installierbar<KlangDienst>
{
public:
    KlangDienst() = default;
    virtual ~KlangDienst();
    KlangDienst(const KlangDienst&) = delete;
    KlangDienst& operator=(const KlangDienst&) = delete;

    // Loads the wave file that wellenDateiSpielen() plays; a file that cannot
    // be loaded stays silent.
    virtual void wellenDateiLaden(const QString& pfad) = 0;
    // Plays the loaded wave file once; nothing when none is loaded.
    virtual void wellenDateiSpielen() = 0;
    // A sine tone of the given pitch and length.
    virtual void ton(int frequenzHz, int dauerMs) = 0;
};

KlangDienst& klang();

// A mono 16-bit PCM wave file (44.1 kHz) holding a sine tone, faded in and
// out over a few milliseconds so that it does not click.
QByteArray tonWelle(int frequenzHz, int dauerMs);

// Through the desktop's sound output (QSoundEffect). The tone is written once
// per pitch and length as a small wave file into a private temporary folder.
class SystemKlang final : public KlangDienst
{
public:
    SystemKlang();
    ~SystemKlang() override;

    void wellenDateiLaden(const QString& pfad) override;
    void wellenDateiSpielen() override;
    void ton(int frequenzHz, int dauerMs) override;

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};

// Test double: installs itself and records every request as text:
// "laden <path>", "spielen <path>" (or "spielen" with nothing loaded) and
// "ton 800 300".
class AufzeichnenderKlang final : public KlangDienst
{
public:
    void wellenDateiLaden(const QString& pfad) override;
    void wellenDateiSpielen() override;
    void ton(int frequenzHz, int dauerMs) override;

    QStringList aufgezeichnet;
    QString geladen;

private:
    Installation<KlangDienst> m_installation{this};
};

} // namespace zv
