#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QStackedWidget;

namespace zv {

// One numbered step of a guide page: its text and, when it has one, the
// picture of the window it is about.
struct TAssiSchritt
{
    QString text;
    QPixmap bild;
};

// A drawing of a program window for the guides: a title bar with the caption
// and a line per entry ("Name: Müller GmbH" draws a label with its field, a
// text without ":" a list row).
QPixmap fensterSkizze(const QString& titel, const QStringList& zeilen, int breite = 260);

// The guides: a window of its own that stays on top of the others, centred
// on its owner, with pages and the buttons "<- zurück", "vor ->" and
// "beenden". "beenden" closes the window, and closing frees it.
class TFAssistent : public QWidget
{
    Q_OBJECT

public:
    ~TFAssistent() override;

    QStackedWidget* LMDAssist1;
    QPushButton* btnZurueck;
    QPushButton* btnVor;
    QPushButton* btnBeenden;

    int seite() const;
    int seitenAnzahl() const;
    // Shows a page (0 is the first) and enables the buttons that lead on.
    void seiteZeigen(int index);
    void LMDAssist1Completed();

protected:
    TFAssistent(const QString& beschriftung, QWidget* owner);
    // A page with a heading, an optional introduction and numbered steps.
    QWidget* seiteAnlegen(const QString& ueberschrift, const QString& einleitung, const QList<TAssiSchritt>& schritte);
    void showEvent(QShowEvent* event) override;

private:
    bool m_zentriert = false;
};

// A box of the introduction's diagram; a click on it runs its handler.
class TShapeLabel : public QLabel
{
    Q_OBJECT

public:
    TShapeLabel(const QString& text, const QString& name, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TFAssiEinfuehrung : public TFAssistent
{
    Q_OBJECT

public:
    explicit TFAssiEinfuehrung(QWidget* owner = nullptr);

    // The boxes of the diagram on page 1 that lead to a page.
    TShapeLabel* LMDShapeLabel1;  // "Adresse"
    TShapeLabel* LMDShapeLabel2;  // "Ansprechpartner"
    TShapeLabel* LMDShapeLabel15; // "Termine"
    TShapeLabel* LMDShapeLabel3;  // "Vorgänge"
    TShapeLabel* LMDShapeLabel5;  // "Aktionen"

    void LMDShapeLabel1Click();
    void LMDShapeLabel2Click();
    void LMDShapeLabel15Click();
    void LMDShapeLabel3Click();
    void LMDShapeLabel5Click();
};

class TFAssiAdresseSuchen : public TFAssistent
{
    Q_OBJECT

public:
    explicit TFAssiAdresseSuchen(QWidget* owner = nullptr);
};

class TFAssiBriefIntern : public TFAssistent
{
    Q_OBJECT

public:
    explicit TFAssiBriefIntern(QWidget* owner = nullptr);
};

class TFAssiBriefWord : public TFAssistent
{
    Q_OBJECT

public:
    explicit TFAssiBriefWord(QWidget* owner = nullptr);
};

class TFAssiVorgangVerknuepfen : public TFAssistent
{
    Q_OBJECT

public:
    explicit TFAssiVorgangVerknuepfen(QWidget* owner = nullptr);
};

// The welcome window, a child of the frame. "Ende" with the box ticked
// stores Hauptfenster/Willkommen=0 in the ini file, keeping every other line;
// closing frees it.
class TFWillkommen : public QWidget
{
    Q_OBJECT

public:
    explicit TFWillkommen(const QString& iniPfad, QWidget* parent = nullptr);

    QCheckBox* cbNichtAnzeigen;
    QPushButton* BtEnde;

    void BtEndeClick();
    // False when the ini file holds Hauptfenster/Willkommen=0.
    static bool anzeigen(const QString& iniPfad);

private:
    QString m_iniPfad;
};

} // namespace zv
