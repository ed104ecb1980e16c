// The main window's import of e-mail senders: from the received messages of the desktop's mail
// program, or from the people chosen in its address book.
#include "FormContactManager.h"

#include "AddressBookChooser.h"
#include "ImportPanel.h"
#include "ImportSummary.h"
#include "MailClientChoice.h"
#include "MailHarvest.h"
#include "Prompter.h"
#include "SenderList.h"
#include "TranslateText.h"
#include "UiLog.h"
#include "VCardReader.h"

namespace {

QString mailProgramNotResponding()
{
    return TranslateText(QStringLiteral("Your e-mail client program is not responding correctly."));
}

} // namespace

void TFormContactManager::BitBtnImportFromEmailsClick()
{
    if (!m_prompter)
        return;
    if (m_prompter->question(TranslateText(
            QStringLiteral("Import from Address Book (if not it will search e-mails) ?")))) {
        importAddressBookSenders();
        return;
    }
    if (!m_settings.lastHarvestedMessage.isEmpty() &&
        !m_prompter->question(TranslateText(QStringLiteral("Read only from unscanned e-mails?"))))
        m_settings.lastHarvestedMessage.clear();
    harvestReceivedMessages();
}

void TFormContactManager::harvestReceivedMessages()
{
    const QString store = m_mailClient->messageStore();
    if (store.isEmpty()) {
        m_prompter->information(TranslateText(
            QStringLiteral("Choose the received messages (mbox or Maildir) on the Setup page first.")));
        return;
    }
    const QString seed = m_settings.lastHarvestedMessage;
    const HarvestResult result = runSenderImport(
        SenderSource::ReceivedMessages, [&](MailHarvest& harvest, const HarvestHooks& hooks) {
            return harvest.scan(store, seed, hooks);
        });
    if (!result.lastHarvested.isEmpty())
        m_settings.lastHarvestedMessage = result.lastHarvested;
}

// The chosen people of the address book become contacts among the harvested senders, by the
// same rules.
void TFormContactManager::importAddressBookSenders()
{
    const QString path = m_mailClient->addressBookFile();
    if (path.isEmpty()) {
        m_prompter->information(
            TranslateText(QStringLiteral("Choose the address book file on the Setup page first.")));
        return;
    }
    const VCardFile book = ReadVCardFile(path);
    for (const QString& problem : book.problems)
        qCWarning(lcUi) << "Address book" << path << ':' << problem;
    if (book.cards.isEmpty()) {
        m_prompter->confirmation(mailProgramNotResponding());
        return;
    }
    AddressBookChooser chooser(book.cards, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    QList<MailEnvelope> senders;
    for (const VCard& card : chooser.chosenCards())
        senders.append({QString(), card.displayName(), card.email()});
    SenderList list(std::move(senders));
    runSenderImport(SenderSource::AddressBook,
                    [&](MailHarvest& harvest, const HarvestHooks& hooks) {
                        return harvest.harvest(list, hooks);
                    });
}

// Runs an import of senders with the import panel up, the counts shown as they go and
// "S T O P" at hand, then rebuilds the indexes and tells how it went.
HarvestResult TFormContactManager::runSenderImport(SenderSource source,
                                                   const SenderImport& import)
{
    const QString caption = windowTitle();
    HarvestHooks hooks;
    hooks.afterMessage = [this](const HarvestCounts& counts) {
        m_pictureImport.ScannedCount = counts.scanned;
        m_pictureImport.ExistingCount = counts.existing;
        m_pictureImport.InvalidCount = counts.invalid;
        m_importPanel->showCounts();
        letEventsThrough();
    };
    hooks.stopWanted = [this] {
        return m_pictureImport.stopImport || m_pictureImport.mainWindowClosing;
    };
    hooks.adding = [this](const QString& name) { setWindowTitle(name); };
    hooks.firstUnreadable = [this] { m_prompter->confirmation(mailProgramNotResponding()); };

    m_importPanel->BeginImportPanel();
    setWindowTitle(TranslateText(QStringLiteral("Starting e-mail client")));
    MailHarvest harvest(m_tables, m_search.snapshots(), m_search.searchIndex());
    const HarvestResult result = import(harvest, hooks);
    m_importPanel->EndImportPanel(false);
    // The caption is the status line again, and counts the new contacts once rebuilt.
    setWindowTitle(caption);
    m_lifecycle.RebuildIndexes();
    const HarvestCounts& counts = result.counts;
    if (!result.failure.isEmpty())
        m_prompter->error(result.failure);
    else
        m_prompter->confirmation(SenderImportSummaryText(
            source, counts.scanned, counts.existing, counts.invalid,
            [](const QString& text) { return TranslateText(text); }));
    return result;
}
