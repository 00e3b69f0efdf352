#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>

#include <memory>

namespace zv::components {

// German spell check over the system's hunspell dictionary (de_DE). Words
// that start with "#" are placeholders and never count as wrong, nor do
// numbers. Without the dictionary every word counts as right.
class Rechtschreibung
{
public:
    Rechtschreibung();
    ~Rechtschreibung();
    Rechtschreibung(const Rechtschreibung&) = delete;
    Rechtschreibung& operator=(const Rechtschreibung&) = delete;

    // The one checker of the program, loaded at first use.
    static Rechtschreibung& standard();

    bool verfuegbar() const;
    bool richtig(const QString& wort) const;
    QStringList vorschlaege(const QString& wort) const;
    // For this session only.
    void ignorieren(const QString& wort);

private:
    struct Hunspell;
    std::unique_ptr<Hunspell> m_h;
    QSet<QString> m_ignoriert;
};

// Marks the wrong words of a text with a red wavy line; the marks are not
// part of the text and never reach the stored HTML.
class RechtschreibMarkierer : public QSyntaxHighlighter
{
public:
    RechtschreibMarkierer(QTextDocument* doc, Rechtschreibung& pruefer);

protected:
    void highlightBlock(const QString& text) override;

private:
    Rechtschreibung& m_pruefer;
};

// The words of a text as the check sees them: letters, with inner hyphens,
// dots and apostrophes, or a "#" placeholder. Start and length in `text`.
struct WortStelle
{
    qsizetype start;
    qsizetype laenge;
};
QList<WortStelle> woerter(const QString& text);

} // namespace zv::components
