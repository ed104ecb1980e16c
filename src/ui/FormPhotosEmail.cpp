/*
 * Builds and runs the "Send E-mail" window, with recipient rows (address, name) and attachment
 * rows (size, name, directory) kept in two lists, plus a subject and a message. Both send buttons
 * go through send(). It first opens for editing any address without "@". Then it either hands the
 * lists to the desktop mail program or calls SendThroughServiceMail, which checks every address
 * and attachment and delivers on a worker thread while a local event loop keeps the windows alive.
 * The upload estimate reads the sizes stored in the attachment rows and the chosen bandwidth
 * button. An address the user edits is also written to the matching person in the people table,
 * except while m_busyHandling marks rows the program is adding.
 */
#include "FormPhotosEmail.h"

#include "AccountAnswers.h"
#include "AddressBookChooser.h"
#include "ContactTables.h"
#include "ControlsDetached.h"
#include "CurrentRowKept.h"
#include "MailAddress.h"
#include "MailClientCompose.h"
#include "MailDelivery.h"
#include "ProgramState.h"
#include "ProgressWindow.h"
#include "Prompter.h"
#include "ServiceSettings.h"
#include "TableError.h"
#include "TextHelpers.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"
#include "UploadEstimate.h"
#include "VCardReader.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Labels a field with translated text; using the label's mnemonic moves the focus to the buddy.
QLabel* caption(const char* text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(TranslateText(QString::fromUtf8(text)), parent);
    label->setBuddy(buddy);
    return label;
}

// A flat list with no tree decoration, where a click selects the whole row.
QTreeWidget* reportList(const char* objectName, const QStringList& columns, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(objectName));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

// Restores the arrow cursor however the send ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFormPhotosEmail::TFormPhotosEmail(ContactTables& tables, QWidget* parent)
    : QDialog(parent), m_tables(tables)
{
    setObjectName(QStringLiteral("FormPhotosEmail"));
    setWindowTitle(TranslateText(QStringLiteral("Send E-mail")));

    m_toSendTo = reportList("ListViewToSendTo",
                            {TranslateText(QStringLiteral("E-mail")),
                             TranslateText(QStringLiteral("Name"))},
                            this);
    // Several rows can be selected so Remove deletes them together; an address is edited by the
    // platform's edit key or by clicking a row that is already selected.
    m_toSendTo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_toSendTo->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::SelectedClicked);
    m_toSendTo->setColumnWidth(0, 200);
    // Every cell change arrives here, including those from rows the program adds; addressEdited
    // tells the two apart by m_busyHandling.
    connect(m_toSendTo, &QTreeWidget::itemChanged, this, &TFormPhotosEmail::addressEdited);

    m_attachments = reportList("ListViewAttachments",
                               {TranslateText(QStringLiteral("Size")),
                                TranslateText(QStringLiteral("Name")),
                                TranslateText(QStringLiteral("Directory")),
                                TranslateText(QStringLiteral("Date")),
                                TranslateText(QStringLiteral("Time"))},
                               this);
    m_attachments->setColumnWidth(0, 70);
    m_attachments->setColumnWidth(1, 130);
    m_attachments->setColumnWidth(2, 180);

    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("EditSubject"));
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("MemoBodyEmail"));
    m_bytes = new QLabel(this);
    m_bytes->setObjectName(QStringLiteral("LabelBytes"));
    m_uploadTime = new QLabel(this);
    m_uploadTime->setObjectName(QStringLiteral("LabelUploadTime"));

    auto* bandwidth = new QGroupBox(TranslateText(QStringLiteral("Bandwidht")), this);
    bandwidth->setObjectName(QStringLiteral("RadioGroupUploadSpeed"));
    auto* speedRows = new QVBoxLayout(bandwidth);
    m_speeds = new QButtonGroup(this);
    // The button ids 0, 1 and 2 follow the list's order and are what EstimateUpload passes to
    // UploadSpeed, so reordering the list changes which speed each button means.
    int id = 0;
    for (const char* speed : {"56k modem", "128k upload", "512k upload"}) {
        auto* choice = new QRadioButton(TranslateText(QString::fromUtf8(speed)), bandwidth);
        m_speeds->addButton(choice, id++);
        speedRows->addWidget(choice);
    }
    // The first listed speed is the starting choice.
    m_speeds->button(0)->setChecked(true);
    connect(m_speeds, &QButtonGroup::idClicked, this, &TFormPhotosEmail::EstimateUpload);

    m_mailProgram = TranslatedButton("Button1", "Send e-mail using local mail program", this);
    m_service = TranslatedButton("ButtonSendByVeltrano", "Send through Veltrano", this);
    m_exit = TranslatedButton("BitBtnExitEmail", "E X I T", this);
    auto* addAttachment = TranslatedButton("BitBtnAddAttachment", "Add Attachment(s)", this);
    // Removing attachments has never done anything; the button stays for its place.
    auto* removeAttachment = TranslatedButton("Button5", "Remove Attachment", this);
    removeAttachment->setEnabled(false);
    auto* edit = TranslatedButton("Button4", "Edit e-mail address", this);
    auto* fromBook = TranslatedButton("Button6", "Add from Address Book", this);
    auto* remove = TranslatedButton("Button3", "Remove", this);
    auto* add = TranslatedButton("Button7", "Add", this);
    connect(m_mailProgram, &QPushButton::clicked, this, &TFormPhotosEmail::Button1Click);
    connect(m_service, &QPushButton::clicked, this, &TFormPhotosEmail::ButtonSendByVeltranoClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
    connect(addAttachment, &QPushButton::clicked, this,
            &TFormPhotosEmail::BitBtnAddAttachmentClick);
    connect(edit, &QPushButton::clicked, this, &TFormPhotosEmail::Button4Click);
    connect(fromBook, &QPushButton::clicked, this, &TFormPhotosEmail::Button6Click);
    connect(remove, &QPushButton::clicked, this, &TFormPhotosEmail::Button3Click);
    connect(add, &QPushButton::clicked, this, &TFormPhotosEmail::Button7Click);

    auto* grid = new QGridLayout(this);
    grid->addWidget(caption("People to send to", m_toSendTo, this), 0, 0);
    grid->addWidget(m_toSendTo, 1, 0, 4, 1);
    grid->addWidget(add, 1, 1);
    grid->addWidget(edit, 2, 1);
    grid->addWidget(remove, 3, 1);
    grid->addWidget(fromBook, 4, 1, Qt::AlignTop);
    grid->addWidget(caption("Attachments to send", m_attachments, this), 5, 0);
    grid->addWidget(m_attachments, 6, 0, 3, 1);
    grid->addWidget(addAttachment, 6, 1);
    grid->addWidget(removeAttachment, 7, 1, Qt::AlignTop);
    auto* estimate = new QVBoxLayout;
    estimate->addWidget(m_bytes);
    estimate->addWidget(m_uploadTime);
    estimate->addWidget(bandwidth);
    grid->addLayout(estimate, 8, 1);
    grid->addWidget(caption("Subject", m_subject, this), 9, 0);
    grid->addWidget(m_subject, 10, 0, 1, 2);
    grid->addWidget(caption("Message", m_body, this), 11, 0);
    grid->addWidget(m_body, 12, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_mailProgram);
    buttons->addWidget(m_service);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    grid->addLayout(buttons, 13, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(12, 1);
    // The window keeps one size; the grid's stretch settings only share out that space, and the
    // message box takes the spare height.
    setFixedSize(700, 640);
}

void TFormPhotosEmail::addRecipients(const QList<MailRecipient>& recipients)
{
    // The flag is raised while rows are made because setFlags on a row already in the list emits
    // itemChanged; without it, addressEdited would write these addresses to the people table.
    m_busyHandling = true;
    for (const MailRecipient& recipient : recipients) {
        auto* row = new QTreeWidgetItem(m_toSendTo, {recipient.address, recipient.name});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    m_busyHandling = false;
}

void TFormPhotosEmail::setSubject(const QString& subject)
{
    m_subject->setText(subject);
}

void TFormPhotosEmail::setBody(const QString& body)
{
    m_body->setPlainText(body);
}

QList<MailRecipient> TFormPhotosEmail::recipients() const
{
    QList<MailRecipient> list;
    for (int i = 0; i < m_toSendTo->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_toSendTo->topLevelItem(i);
        // Addresses are trimmed of surrounding blanks; names are taken as they stand.
        list.append({row->text(0).trimmed(), row->text(1)});
    }
    return list;
}

QStringList TFormPhotosEmail::attachmentPaths() const
{
    QStringList paths;
    for (int i = 0; i < m_attachments->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_attachments->topLevelItem(i);
        // The full path is rebuilt from the directory and name columns that addAttachment stored.
        paths << QDir(row->text(2)).filePath(row->text(1));
    }
    return paths;
}

void TFormPhotosEmail::addAttachment(const QString& path)
{
    const QFileInfo file(path);
    // A path that is not a readable file still gets a row, with size 0, so it adds nothing to the
    // estimate; SendThroughServiceMail later refuses it when the file cannot be opened.
    const qint64 size = file.isFile() && file.isReadable() ? file.size() : 0;
    new QTreeWidgetItem(m_attachments, {QString::number(size), file.fileName(),
                                        QDir::toNativeSeparators(file.absolutePath())});
}

qint64 TFormPhotosEmail::totalAttachmentBytes() const
{
    qint64 total = 0;
    for (int i = 0; i < m_attachments->topLevelItemCount(); ++i)
        total += m_attachments->topLevelItem(i)->text(0).toLongLong();
    return total;
}

void TFormPhotosEmail::EstimateUpload()
{
    // The total is kept in m_estimatedBytes because the service delivery's progress bar measures
    // against it.
    m_estimatedBytes = totalAttachmentBytes();
    m_bytes->setText(SizeText(m_estimatedBytes, QStringLiteral("bytes")));
    // checkedId is -1 when no button is checked; that case falls back to the first speed, id 0.
    const auto speed = UploadSpeed(std::max(0, m_speeds->checkedId()));
    m_uploadTime->setText(TranslateText(QStringLiteral("Time = ")) +
                          DurationText(UploadSeconds(m_estimatedBytes, speed)));
}

void TFormPhotosEmail::showWindow()
{
    EstimateUpload();
    // Moves the window so its centre lies on the centre of centreOn's geometry; for example, a
    // 700x640 window over one centred at (600, 400) gets its top-left at about (250, 80).
    if (centreOn)
        move(centreOn->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void TFormPhotosEmail::sendAtOnce()
{
    // Hiding the exit button makes SendThroughServiceMail treat the send as non-interactive: it
    // shows only a short error, opens no bad address for editing and shows no success message.
    m_exit->hide();
    m_mailProgram->hide();
    ButtonSendByVeltranoClick();
    m_exit->show();
    m_mailProgram->show();
    // When the window was shown, closing it also clears the recipient rows through hideEvent.
    close();
}

void TFormPhotosEmail::hideEvent(QHideEvent* event)
{
    // Only recipient rows are cleared; attachment rows, the subject and the message stay for the
    // next showing.
    if (!event->spontaneous()) // closed, not minimised
        m_toSendTo->clear();
    QDialog::hideEvent(event);
}

void TFormPhotosEmail::Button1Click()
{
    send(Route::MailProgram);
}

void TFormPhotosEmail::ButtonSendByVeltranoClick()
{
    // Nothing is sent unless the login function is set and reports the account as logged in.
    if (!ensureServiceLogin || !ensureServiceLogin())
        return;
    send(Route::Service);
}

bool TFormPhotosEmail::editAddressWithoutAt()
{
    for (int i = 0; i < m_toSendTo->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_toSendTo->topLevelItem(i);
        if (!row->text(0).contains(QLatin1Char('@'))) {
            editAddress(row);
            return true;
        }
    }
    return false;
}

void TFormPhotosEmail::editAddress(QTreeWidgetItem* row)
{
    m_toSendTo->clearSelection();
    m_toSendTo->setCurrentItem(row);
    row->setSelected(true);
    m_toSendTo->setFocus();
    m_toSendTo->editItem(row, 0);
}

void TFormPhotosEmail::send(Route route)
{
    // LastAction is set after the block, once the wait cursor is gone, and only when the chosen
    // route reports the message sent.
    bool sent = false;
    {
        const WaitCursor wait;
        // A row without "@" stops the send with that row open for editing, and the user sends
        // again after fixing it; WaitCursor's destructor still restores the cursor.
        if (editAddressWithoutAt())
            return;
        const QList<MailRecipient> list = recipients();
        if (route == Route::Service) {
            sent = SendThroughServiceMail();
        } else {
            // The mail program gets addresses and names as two parallel lists, in row order.
            QStringList addresses, names;
            for (const MailRecipient& recipient : list) {
                addresses << recipient.address;
                names << recipient.name;
            }
            // The window takes no clicks while the mail-program call runs.
            setEnabled(false);
            sent = SendMailThroughMailClient(m_subject->text(), m_body->toPlainText(),
                                             attachmentPaths(), addresses, names, {}, {},
                                             m_prompter) == MailClientResult::Sent;
            setEnabled(true);
        }
    }
    if (sent)
        ProgramState::LastAction = QStringLiteral("Images sent by e-mail");
}

// The account's address, as the "Internet" page shows it: a user name with blanks or capitals
// is no address as it stands.
QString TFormPhotosEmail::senderAddress(const ServiceSettings& settings) const
{
    const QString user = serviceUserName ? serviceUserName().trimmed() : QString();
    // A user name that already holds "@" is used as the address; any other is passed, with the
    // account's mail domain, to AccountEmailAddress.
    return user.contains(QLatin1Char('@')) ? user
                                           : AccountEmailAddress(user, settings.accountMailDomain());
}

bool TFormPhotosEmail::SendThroughServiceMail()
{
    // With no rows, the error is shown and a blank row is opened for typing an address; the send
    // counts as failed.
    if (m_toSendTo->topLevelItemCount() == 0) {
        if (m_prompter)
            m_prompter->error(
                TranslateText(QStringLiteral("No recipients indicated. Mail was not sent.")));
        Button7Click();
        return false;
    }
    const ServiceSettings settings = serviceSettings ? serviceSettings() : ServiceSettings();
    OutgoingMessage message;
    message.senderAddress = senderAddress(settings);
    message.recipients = recipients();
    message.subject = m_subject->text();
    message.body = m_body->toPlainText();
    message.attachments = attachmentPaths();
    // m_exit is hidden only while sendAtOnce runs, so its visibility tells a user's click apart
    // from the upload's send.
    const bool interactive = m_exit->isVisible();
    // Logs the reason, then shows it in an interactive send or shows a fixed short message
    // otherwise; it always answers false, so callers can return its result.
    const auto notSent = [this, interactive](const QString& why) {
        qCWarning(lcUi).noquote() << "The message was not sent:" << why;
        if (!m_prompter)
            return false;
        m_prompter->error(
            interactive ? TranslateText(QStringLiteral("ERROR: message was not sent.")) + why
                        : TranslateText(QStringLiteral("Could not send data to Veltrano server")));
        return false;
    };
    // Addresses go into SMTP commands and headers: only plain ones are let through.
    for (int i = 0; i < message.recipients.size(); ++i) {
        // The first recipient that is not a plain address stops the send and, in an interactive
        // send, is opened for editing; recipient i matches row i because both come from the same
        // list in order.
        if (!IsPlainMailAddress(message.recipients.at(i).address)) {
            if (interactive)
                editAddress(m_toSendTo->topLevelItem(i));
            return notSent(QLatin1Char('\n') + TranslateText(QStringLiteral("Not an e-mail address:")) +
                           QLatin1Char(' ') + message.recipients.at(i).address);
        }
    }
    if (!IsPlainMailAddress(message.senderAddress))
        return notSent(QLatin1Char('\n') + TranslateText(QStringLiteral("Not an e-mail address:")) +
                       QLatin1Char(' ') + message.senderAddress);
    // Each attachment is opened once only to prove it can be read; the file closes when QFile goes
    // out of scope.
    for (const QString& path : message.attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return notSent(QLatin1Char('\n') +
                           TranslateText(QStringLiteral("The attachment cannot be read:")) +
                           QLatin1Char(' ') + QDir::toNativeSeparators(path));
    }

    MailRoute route;
    route.nameServer = NameServer::parse(settings.nameServer);
    route.smtpPort = settings.smtpPort;
    DeliveryProgress state;
    // The progress target is the estimate plus a tenth, at least 1, plus 1, so the division below
    // never divides by zero. An estimate of 1000 bytes gives 1101, and 550 bytes sent then shows
    // 49 percent; the result is capped at 100.
    const qint64 expected = std::max<qint64>(1, m_estimatedBytes * 11 / 10) + 1;
    if (progress) {
        // The function given to the progress window reads the bytes sent from the state the
        // delivery was given, and turns a cancel in that window into state.cancelled there.
        progress->setProgressFunction([this, &state, expected] {
            if (progress->cancelled())
                state.cancelled = true;
            return int(std::min<qint64>(100, state.sent * 100 / expected));
        });
        progress->showProgress();
    }
    // The dialogue runs on a worker; the windows repaint and "CANCEL" acts meanwhile, while
    // this window takes no clicks.
    setEnabled(false);
    // The worker lambda captures message, route and state by reference; they stay alive because
    // this function waits in the loop until the worker has finished.
    QFutureWatcher<DeliveryOutcome> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<DeliveryOutcome>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([&] {
        return DeliverToMailExchanger(message.senderAddress, message, route, state);
    }));
    // The loop is entered only while the worker is still running; the connection is made before
    // the future is set, so the finished signal is not missed.
    if (!watcher.isFinished())
        loop.exec();
    const DeliveryOutcome outcome = watcher.result();
    setEnabled(true);
    if (progress) {
        const bool cancelled = progress->cancelled();
        if (!cancelled)
            progress->closeProgress();
        // The progress function is cleared in every case because it refers to the local state,
        // which ends with this call; a cancelled progress window is not closed here.
        progress->setProgressFunction({});
    }
    // A failed delivery shows no detail: the reason passed is empty, so the interactive message is
    // the bare "not sent" text.
    if (!outcome.failure.isEmpty())
        return notSent(QString());
    if (interactive && m_prompter) {
        QString text = TranslateText(QStringLiteral("Success: message was sent."));
        // Recipients the server refused do not make the send fail; they are only listed in the
        // success message.
        if (!outcome.refused.isEmpty())
            text += QLatin1Char('\n') +
                    TranslateText(QStringLiteral("The server refused these recipients:")) +
                    QLatin1Char(' ') + outcome.refused.join(QStringLiteral(", "));
        m_prompter->information(text);
    }
    return true;
}

void TFormPhotosEmail::Button7Click()
{
    // Adds a blank row through addRecipients, so the empty address is not written to the people
    // table, then opens the new last row for editing.
    addRecipients({{QString(), QString()}});
    editAddress(m_toSendTo->topLevelItem(m_toSendTo->topLevelItemCount() - 1));
}

void TFormPhotosEmail::Button4Click()
{
    const QList<QTreeWidgetItem*> selected = m_toSendTo->selectedItems();
    if (selected.isEmpty()) {
        if (m_prompter)
            m_prompter->error(TranslateText(QStringLiteral("No recipients selected.")));
        return;
    }
    // Only the first selected row is edited.
    editAddress(selected.first());
}

void TFormPhotosEmail::Button3Click()
{
    // Deleting an item removes it from the list; with nothing selected, nothing happens.
    qDeleteAll(m_toSendTo->selectedItems());
}

void TFormPhotosEmail::Button6Click()
{
    const QString path = addressBookFile ? addressBookFile() : QString();
    if (path.isEmpty()) {
        if (m_prompter)
            m_prompter->information(TranslateText(
                QStringLiteral("Choose the address book file on the Setup page first.")));
        return;
    }
    // Problems reading the file are only logged; any cards that were read are still offered.
    const VCardFile book = ReadVCardFile(path);
    if (!book.problems.isEmpty())
        qCWarning(lcUi).noquote() << "The address book" << path << ":"
                                  << book.problems.join(QLatin1Char(' '));
    if (book.cards.isEmpty())
        return;
    AddressBookChooser chooser(book.cards, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    // Addresses are compared in lower case against the rows already listed and those added so far.
    // A chosen card whose address is already there, or repeats another chosen card's, is skipped,
    // and so is a card without an address.
    QStringList known;
    for (const MailRecipient& recipient : recipients())
        known << recipient.address.toLower();
    QList<MailRecipient> added;
    for (const VCard& card : chooser.chosenCards()) {
        const QString address = card.email();
        if (address.isEmpty() || known.contains(address.toLower()))
            continue;
        known << address.toLower();
        added.append({address, card.displayName()});
    }
    // Rows from the address book go in as the program's own, so they are not written back to the
    // people table.
    addRecipients(added);
}

void TFormPhotosEmail::BitBtnAddAttachmentClick()
{
    // Without a prompter there is no file dialog, and nothing is added.
    if (!m_prompter)
        return;
    FileDialogRequest request;
    request.title = TranslateText(QStringLiteral("Add Attachment(s)"));
    request.proposed = QDir::homePath();
    request.filter = TranslateText(QStringLiteral("All files")) + QStringLiteral(" (*)");
    // One file per click, starting in the home directory; an empty answer adds nothing.
    const QString path = m_prompter->fileName(request);
    if (!path.isEmpty())
        addAttachment(path);
}

// An address the user typed goes to the person of that name in the people table.
void TFormPhotosEmail::addressEdited(QTreeWidgetItem* row, int column)
{
    // Only user edits of the address column count; the flag marks rows added by the program.
    if (m_busyHandling || column != 0)
        return;
    const QString name = row->text(1);
    // A row without a name cannot be matched to a person.
    if (name.isEmpty())
        return;
    Table& people = m_tables.ClientDataSetPeople;
    if (!people.isActive())
        return;
    try {
        const ControlsDetached detached(people);
        const CurrentRowKept kept(people);
        // The first person whose Name matches exactly gets the trimmed address, and the scan stops
        // there, so later people with the same name keep theirs; when nobody matches, nothing
        // changes.
        for (people.first(); !people.eof(); people.next()) {
            if (people.asString(QStringLiteral("Name")) != name)
                continue;
            people.edit();
            people.setString(QStringLiteral("Email"), row->text(0).trimmed());
            people.post();
            return;
        }
    } catch (const TableError& error) {
        // The failed edit is cancelled so the table is not left in edit mode, then the error is
        // logged and shown.
        people.cancel();
        qCWarning(lcUi).noquote() << "The address of" << name << "was not stored:"
                                  << error.message();
        if (m_prompter)
            m_prompter->error(error.message());
    }
}
