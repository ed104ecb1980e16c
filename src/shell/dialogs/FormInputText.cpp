/*
 * A modal one-line input dialog whose two buttons close it through QDialog's accept and reject;
 * InputText fills the edit, centres the dialog, runs it and copies the edit back only on
 * acceptance.
 */
#include "FormInputText.h"

#include "TranslateText.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormInputText::TFormInputText(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FormInputText"));
    setFixedSize(541, 103);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    auto* accept = new QPushButton(TranslateText(QStringLiteral("Accept")), this);
    accept->setObjectName(QStringLiteral("BitBtnAccept"));
    accept->setDefault(true); // Enter in the edit accepts
    auto* cancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // Without this, a focused Cancel button could take Enter away from the default Accept.
    cancel->setAutoDefault(false);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
}

bool TFormInputText::InputText(const QString& title, QString& text)
{
    setWindowTitle(title);
    m_edit->setText(text);
    // Centred on the parent's top-level window, not on the parent widget itself.
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    m_edit->setFocus();
    // exec blocks in its own event loop until a button, Enter or Escape closes the dialog.
    const bool accepted = exec() == QDialog::Accepted;
    if (accepted)
        text = m_edit->text();
    return accepted;
}
