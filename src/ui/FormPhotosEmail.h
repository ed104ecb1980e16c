#pragma once

#include "OutgoingMessage.h"

#include <QDialog>
#include <functional>

class ContactTables;
class ProgressWindow;
class Prompter;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct ServiceSettings;

// "Send E-mail": the recipients, the attachments, the subject and the message, sent through
// the desktop's mail program or delivered to the service's mail server. Recipient rows go when
// the window closes; attachment rows stay for the whole run.
class TFormPhotosEmail : public QDialog {
    Q_OBJECT
public:
    explicit TFormPhotosEmail(ContactTables& tables, QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    ProgressWindow* progress = nullptr;
    // The window it is centred on.
    QWidget* centreOn = nullptr;
    // The service account: shows the login window when logged out, answers whether logged in.
    std::function<bool()> ensureServiceLogin;
    std::function<QString()> serviceUserName;
    std::function<ServiceSettings()> serviceSettings;
    // The vCard file the Setup page names as the address book.
    std::function<QString()> addressBookFile;

    // Rows the program adds: not taken for the user's edits of an address.
    void addRecipients(const QList<MailRecipient>& recipients);
    void setSubject(const QString& subject);
    void setBody(const QString& body);
    QList<MailRecipient> recipients() const;
    QStringList attachmentPaths() const;
    // A row for the file: its size in bytes (0 when unreadable), name and directory.
    void addAttachment(const QString& path);

    // Shows the window (not modally) with the size and time estimate.
    void showWindow();
    // The upload's case: sends through the service at once, with no exit and no mail-program
    // button meanwhile, then closes.
    void sendAtOnce();

    void Button1Click();               // "Send e-mail using local mail program"
    void ButtonSendByVeltranoClick();  // "Send through Veltrano"
    bool SendThroughServiceMail();
    void EstimateUpload();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    enum class Route { MailProgram, Service };
    void send(Route route);
    // Starts editing the address of the first row without "@"; answers whether there was one.
    bool editAddressWithoutAt();
    void editAddress(QTreeWidgetItem* row);
    void Button7Click(); // "Add"
    void Button4Click(); // "Edit e-mail address"
    void Button3Click(); // "Remove"
    void Button6Click(); // "Add from Address Book"
    void BitBtnAddAttachmentClick();
    void addressEdited(QTreeWidgetItem* row, int column);
    QString senderAddress(const ServiceSettings& settings) const;
    qint64 totalAttachmentBytes() const;

    ContactTables& m_tables;
    Prompter* m_prompter = nullptr;
    bool m_busyHandling = false;
    qint64 m_estimatedBytes = 0;
    QTreeWidget* m_toSendTo;
    QTreeWidget* m_attachments;
    QLineEdit* m_subject;
    QPlainTextEdit* m_body;
    QLabel* m_bytes;
    QLabel* m_uploadTime;
    QButtonGroup* m_speeds;
    QPushButton* m_mailProgram;
    QPushButton* m_service;
    QPushButton* m_exit;
};
