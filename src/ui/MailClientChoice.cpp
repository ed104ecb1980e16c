/*
 * Shows and changes the mail program settings in a group box. Two read-only edits hold the address
 * book file and the message store, and each is filled only through a dialog from the Prompter. A
 * pick is written to the settings through keep before the edits change, so the edits always show
 * what was written. A failed write leaves them as they were and names the settings file. showSaved
 * loads the edits from the settings, and setPrompter must be called first, because each chooser
 * returns at once without a prompter.
 */
#include "MailClientChoice.h"

#include "MailClientSettings.h"
#include "Prompter.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MailClientChoice::MailClientChoice(QWidget* parent)
    : QGroupBox(TranslateText(QStringLiteral("E-mail program")), parent),
      m_addressBook(new QLineEdit(this)), m_messageStore(new QLineEdit(this))
{
    setObjectName(QStringLiteral("GroupBoxMailClient"));
    m_addressBook->setObjectName(QStringLiteral("EditAddressBook"));
    // The path changes only through the choose buttons, so every change goes through keep and the
    // settings.
    m_addressBook->setReadOnly(true);
    m_messageStore->setObjectName(QStringLiteral("EditMessageStore"));
    m_messageStore->setReadOnly(true);
    auto* chooseBook = TranslatedButton("ButtonAddressBook", "Choose...", this);
    connect(chooseBook, &QPushButton::clicked, this, &MailClientChoice::chooseAddressBook);
    auto* chooseMbox = TranslatedButton("ButtonMessageStoreFile", "File...", this);
    connect(chooseMbox, &QPushButton::clicked, this, [this] { chooseMessageStore(false); });
    auto* chooseMaildir = TranslatedButton("ButtonMessageStoreDirectory", "Maildir...", this);
    connect(chooseMaildir, &QPushButton::clicked, this, [this] { chooseMessageStore(true); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Address book (vCard file)")), this),
                    0, 0);
    grid->addWidget(m_addressBook, 0, 1);
    // The single address-book button spans columns 2 and 3, so it lines up with the two
    // message-store buttons below it.
    grid->addWidget(chooseBook, 0, 2, 1, 2);
    grid->addWidget(
        new QLabel(TranslateText(QStringLiteral("Received messages (mbox or Maildir)")), this), 1,
        0);
    grid->addWidget(m_messageStore, 1, 1);
    grid->addWidget(chooseMbox, 1, 2);
    grid->addWidget(chooseMaildir, 1, 3);
    // Only the edit column stretches, so labels and buttons keep their size when the box widens.
    grid->setColumnStretch(1, 1);
}

QString MailClientChoice::addressBookFile() const
{
    return m_addressBook->text();
}

QString MailClientChoice::messageStore() const
{
    return m_messageStore->text();
}

void MailClientChoice::showSaved()
{
    const MailClientSettings saved = readMailClientSettings();
    m_addressBook->setText(saved.addressBookFile);
    m_messageStore->setText(saved.messageStore);
}

void MailClientChoice::chooseAddressBook()
{
    if (!m_prompter)
        return;
    FileDialogRequest request;
    request.title = TranslateText(QStringLiteral("Address book (vCard file)"));
    // The dialog opens at the current choice, or at the home directory while nothing is set.
    request.proposed = m_addressBook->text().isEmpty() ? QDir::homePath() : m_addressBook->text();
    request.filter = QStringLiteral("vCard (*.vcf *.vcard);;") +
                     TranslateText(QStringLiteral("All files")) + QStringLiteral(" (*)");
    const QString picked = m_prompter->fileName(request);
    // An empty name means the dialog was cancelled and nothing is kept. The message store is
    // passed as shown, so keep writes both values together.
    if (!picked.isEmpty())
        keep(picked, m_messageStore->text());
}

void MailClientChoice::chooseMessageStore(bool directory)
{
    if (!m_prompter)
        return;
    FileDialogRequest request;
    // A Maildir is a directory, so that dialog picks a directory; an mbox is an existing file to
    // open.
    request.kind = directory ? FileDialogRequest::Kind::Directory : FileDialogRequest::Kind::Open;
    request.title = TranslateText(QStringLiteral("Received messages (mbox or Maildir)"));
    request.proposed = m_messageStore->text().isEmpty() ? QDir::homePath() : m_messageStore->text();
    // A directory dialog gets no file filter.
    if (!directory)
        request.filter = TranslateText(QStringLiteral("All files")) + QStringLiteral(" (*)");
    const QString picked = m_prompter->fileName(request);
    if (!picked.isEmpty())
        keep(m_addressBook->text(), picked);
}

void MailClientChoice::keep(const QString& addressBook, const QString& messageStore)
{
    // Both values are written as one setting, and the edits change only after the write succeeded.
    if (!writeMailClientSettings({addressBook, messageStore})) {
        m_prompter->error(TranslateText(QStringLiteral("The setting could not be written:")) +
                          QLatin1Char('\n') + MailClientSettings::FileName);
        return;
    }
    m_addressBook->setText(addressBook);
    m_messageStore->setText(messageStore);
}
