/*
 * Shows one remark for editing and hands the text back through the global Dialog_Rueckgabe. It
 * touches no data set; storing the text is left to whoever opened the window.
 */
#include "activities/StdBem_Dialog.h"

#include "core/Haupt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

TFStdBem_Dialog::TFStdBem_Dialog(const QString& text, QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FStdBem_Dialog"));
    setWindowTitle(QStringLiteral("Standard-Bemerkung"));
    resize(460, 300);

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Eingabe einer Standardbemerkung"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    // Remarks are plain text: markup typed or pasted stays text.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Set as plain text, so line breaks survive and a "<b>" in a remark appears as typed.
    Memo1->setPlainText(text);
    layout->addWidget(Memo1, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    btnSpeichern = new QPushButton(QStringLiteral("Speichern"), this);
    btnSpeichern->setObjectName(QStringLiteral("btnSpeichern"));
    knoepfe->addWidget(btnSpeichern);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    knoepfe->addWidget(BtnAbbruch);
    layout->addLayout(knoepfe);

    connect(btnSpeichern, &QPushButton::clicked, this, &TFStdBem_Dialog::btnSpeichernClick);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    Memo1->setFocus();
}

void TFStdBem_Dialog::btnSpeichernClick()
{
    // The text must be written before accept, which ends the modal call and lets the caller read
    // it. A caller that cleared Dialog_Rueckgabe beforehand gets an empty text both after an abort
    // and after saving an emptied field.
    Dialog_Rueckgabe = Memo1->toPlainText();
    accept();
}

} // namespace zv
