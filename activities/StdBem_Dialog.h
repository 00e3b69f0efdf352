#pragma once

#include "core/VeskForm.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zv {

// Edits one standard remark as plain text. "Speichern" hands the text back
// in Dialog_Rueckgabe and closes; "Abbrechen" and Escape close and leave
// Dialog_Rueckgabe as it is.
class TFStdBem_Dialog : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFStdBem_Dialog(const QString& text = {}, QWidget* parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPushButton* btnSpeichern;
    QPushButton* BtnAbbruch;

    void btnSpeichernClick();
};

} // namespace zv
