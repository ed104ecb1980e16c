/*
 * A group box shows the chosen vCard file in a read-only edit with a button beside it. The button
 * opens a file dialog through the prompter and stores the pick in the mail client settings, and
 * showSaved reloads the edit from those settings.
 */
#include "AddressBookChoice.h"

#include "MailClientSettings.h"
#include "Prompter.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

AddressBookChoice::AddressBookChoice(QWidget* parent)
    : QGroupBox(TranslateText(QStringLiteral("Address book (vCard file)")), parent),
      m_file(new QLineEdit(this))
{
    setObjectName(QStringLiteral("GroupBoxAddressBook"));
    m_file->setObjectName(QStringLiteral("EditAddressBook"));
    m_file->setReadOnly(true);
    auto* choose = TranslatedButton("ButtonAddressBook", "Choose...", this);
    connect(choose, &QPushButton::clicked, this, &AddressBookChoice::choose);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_file, 1);
    row->addWidget(choose);
}

QString AddressBookChoice::addressBookFile() const
{
    return m_file->text();
}

void AddressBookChoice::showSaved()
{
    m_file->setText(readMailClientSettings().addressBookFile);
}

void AddressBookChoice::choose()
{
    // Without a prompter there is no dialog to ask, so the button does nothing.
    if (!m_prompter)
        return;
    FileDialogRequest request;
    request.title = TranslateText(QStringLiteral("Address book (vCard file)"));
    request.proposed = m_file->text().isEmpty() ? QDir::homePath() : m_file->text();
    request.filter = QStringLiteral("vCard (*.vcf *.vcard);;") +
                     TranslateText(QStringLiteral("All files")) + QStringLiteral(" (*)");
    const QString picked = m_prompter->fileName(request);
    // An empty name means the dialog was cancelled, and nothing changes.
    if (picked.isEmpty())
        return;
    if (!writeMailClientSettings({picked})) {
        m_prompter->error(TranslateText(QStringLiteral("The setting could not be written:")) +
                          QLatin1Char('\n') + MailClientSettings::FileName);
        return;
    }
    // The edit is updated only once the setting is written, so after a failed write it keeps
    // showing the former file.
    m_file->setText(picked);
}
