/*
 * Builds the database backup page: a directory row, an automatic backup rule with two threshold
 * edits, and the buttons that back up and restore by hand. Every edit writes straight into the
 * shared VeltranoSettings through its textChanged or idClicked handler. showSettings copies the
 * settings back into the widgets and reapplies which thresholds show. The buttons do nothing until
 * setBackup has supplied a DatabaseBackup; runBackup then disables both buttons and puts the
 * operation's caption in the window title, and undoes both when the operation ends.
 */
#include "BackupPage.h"

#include "ProgramState.h"
#include "Prompter.h"
#include "SettingsFile.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Both threshold edits share this setup; only the object name differs.
QLineEdit* thresholdEdit(const char* objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setMaximumWidth(60);
    return edit;
}

} // namespace

BackupPage::BackupPage(VeltranoSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("TabSheet31"));
    setAutoFillBackground(true); // pages take the window colour
    m_column = new QVBoxLayout(this);
    m_column->addWidget(buildDirectoryRow());
    m_column->addWidget(buildRuleBox());
    m_column->addWidget(buildButtons());
    m_column->addStretch(1);
    // Runs after all three builders, so every widget it fills exists; setting the texts fires
    // textChanged, which writes the same values back into the settings.
    showSettings();
}

QWidget* BackupPage::buildDirectoryRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton* choose = TranslatedButton("BitBtn9", "Database backup directory", row);
    connect(choose, &QPushButton::clicked, this, &BackupPage::BitBtn9Click);
    m_directory = new QLineEdit(row);
    m_directory->setObjectName(QStringLiteral("EditDatabaseBackupDirectory"));
    connect(m_directory, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.backupDirectory = text; });
    layout->addWidget(choose);
    layout->addWidget(m_directory, 1);
    return row;
}

QWidget* BackupPage::buildRuleBox()
{
    auto* box = new QGroupBox(TranslateText(QStringLiteral("Automatic Backup")), this);
    box->setObjectName(QStringLiteral("RadioGroupBackupChoices"));
    auto* grid = new QGridLayout(box);
    // The button ids are the item indices 0 to 3, and the clicked id is what gets stored as
    // automaticBackupChoice.
    m_choices = new QButtonGroup(box);
    const char* items[] = {"None.  The user starts the backups.",
                           "After a number of contacts were added",
                           "After a number of days have passed",
                           "After one of the two above occurs"};
    for (int item = 0; item < 4; ++item) {
        auto* radio = new QRadioButton(TranslateText(QString::fromUtf8(items[item])), box);
        m_choices->addButton(radio, item);
        grid->addWidget(radio, item, 0);
    }
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int item) {
        m_settings.automaticBackupChoice = item;
        showRuleThresholds();
    });
    m_contactsAdded = thresholdEdit("EditNewFotosForBackUp", box);
    connect(m_contactsAdded, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.contactsAddedThreshold = text; });
    m_daysPassed = thresholdEdit("EditDaysPassedForBackup", box);
    connect(m_daysPassed, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.daysPassedThreshold = text; });
    // The edits sit in grid rows 1 and 2, beside the radio buttons of the two rules that use them.
    grid->addWidget(m_contactsAdded, 1, 1);
    grid->addWidget(m_daysPassed, 2, 1);
    grid->setColumnStretch(2, 1);
    return box;
}

QWidget* BackupPage::buildButtons()
{
    auto* buttons = new QWidget(this);
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    m_backupButton = TranslatedButton("BitBtnBackup", "Start database backup now", buttons);
    m_restoreButton = TranslatedButton("BitBtnRestore", "Restore from backup", buttons);
    // Both buttons share runBackup; passing the clicked button lets it tell a restore from a
    // backup.
    for (QPushButton* pushButton : {m_backupButton, m_restoreButton})
        connect(pushButton, &QPushButton::clicked, this,
                [this, pushButton] { runBackup(pushButton); });
    auto* warning =
        new QLabel(TranslateText(QStringLiteral("ATTENTION: this action will REPLACE current data")),
                   buttons);
    warning->setObjectName(QStringLiteral("LabelRestoreWarning"));
    warning->setWordWrap(true);
    grid->addWidget(m_backupButton, 0, 0);
    grid->addWidget(m_restoreButton, 1, 0);
    grid->addWidget(warning, 1, 1);
    grid->setColumnStretch(2, 1);
    return buttons;
}

void BackupPage::showSettings()
{
    m_directory->setText(m_settings.backupDirectory);
    // A stored choice outside 0 to 3 has no button, so nothing is checked and checkedId later
    // answers -1.
    if (QAbstractButton* item = m_choices->button(m_settings.automaticBackupChoice))
        item->setChecked(true);
    m_contactsAdded->setText(m_settings.contactsAddedThreshold);
    m_daysPassed->setText(m_settings.daysPassedThreshold);
    showRuleThresholds();
}

void BackupPage::showRuleThresholds()
{
    // Rule 1 shows the contacts threshold, 2 the days threshold and 3 both; 0, or -1 with nothing
    // checked, hides both.
    const int rule = m_choices->checkedId();
    m_contactsAdded->setVisible(rule == 1 || rule == 3);
    m_daysPassed->setVisible(rule == 2 || rule == 3);
}

void BackupPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Visibility is reapplied from the checked rule each time the page is shown.
    showRuleThresholds();
}

void BackupPage::runBackup(QPushButton* button)
{
    if (!m_backup)
        return;
    // One at a time: the buttons come back when the running one ends.
    if (m_backup->isRunning() && !ProgramState::ClosingInProgress)
        return;
    // Only the restore button chooses Restore; a null button, as from the default argument, backs
    // up.
    const auto operation = button && button == m_restoreButton ? DatabaseBackup::Operation::Restore
                                                               : DatabaseBackup::Operation::Backup;
    for (QPushButton* pushButton : {m_backupButton, m_restoreButton})
        pushButton->setEnabled(false);
    emit runningChanged(true);
    // Repainted at once so the pressed button looks disabled before the operation starts.
    if (button)
        button->repaint();
    QWidget* mainWindow = window();
    const QString caption = mainWindow->windowTitle();
    const QString operationCaption = DatabaseBackup::operationCaption(operation);
    mainWindow->setWindowTitle(operationCaption);
    // The old caption and the operation caption are captured by value, so the title can be put
    // back whenever the operation ends.
    const auto ended = [this, mainWindow, caption, operationCaption] {
        // The status line may have been written meanwhile; it is then left as it is.
        if (mainWindow->windowTitle() == operationCaption)
            mainWindow->setWindowTitle(caption);
        for (QPushButton* pushButton : {m_backupButton, m_restoreButton})
            pushButton->setEnabled(true);
        emit runningChanged(false);
    };
    m_backup->run(operation, m_settings);
    // A run that is already over when run returns is ended here at once; otherwise the ending
    // waits for the next finished signal, and the single-shot connection drops itself after that
    // one call.
    if (m_backup->isRunning())
        connect(m_backup, &DatabaseBackup::finished, this, ended, Qt::SingleShotConnection);
    else
        ended();
}

void BackupPage::finishRunningBackup()
{
    // Blocks until the running operation is over; with no DatabaseBackup set it returns at once.
    if (m_backup)
        m_backup->waitForFinished();
}

void BackupPage::BitBtn9Click()
{
    if (!m_prompter)
        return;
    QString directory = m_directory->text();
    // The trailing slash makes the proposed name land inside the directory: a directory backups
    // gives backups/files.
    if (!directory.isEmpty() && !directory.endsWith(u'/'))
        directory += u'/';
    FileDialogRequest request;
    request.title = TranslateText(QStringLiteral("Database backup directory"));
    request.proposed = directory + QStringLiteral("files");
    request.mustExist = false;
    const QString chosen = m_prompter->fileName(request);
    if (!chosen.isEmpty())
        m_directory->setText(QFileInfo(chosen).absolutePath() + u'/');
}
