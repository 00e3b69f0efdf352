#pragma once

#include "core/VeskForm.h"

#include <QUrl>

class QLabel;
class QPushButton;

namespace zv {

// The request for online support: explains the steps and, when the user
// asks for it, opens the support service's request page in the browser with
// the program, customer and user filled in.
class TFOnlinehilfe : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFOnlinehilfe(QWidget* parent = nullptr);

    QLabel* lHinweis;
    QPushButton* btnAnfordern;

    // The request page: the configured address, "?" and the query values,
    // each percent-encoded. Empty when no http(s) address is configured.
    static QUrl anfrageAdresse(const QString& adresse, const QString& token, const QString& programm,
                               int kundenNr, const QString& benutzer);
    QUrl anfrageAdresse() const;

    void btnAnfordernClick();
};

} // namespace zv
