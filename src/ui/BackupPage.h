#pragma once

#include "DatabaseBackup.h"

#include <QWidget>

class Prompter;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
struct VeltranoSettings;

// The "Database backup" page: the backup directory, the automatic backup rule with its two
// thresholds, and the buttons that back up and restore by hand. The page edits the main
// window's settings in place.
class BackupPage : public QWidget {
    Q_OBJECT
public:
    explicit BackupPage(VeltranoSettings& settings, QWidget* parent = nullptr);

    void setBackup(DatabaseBackup* backup) { m_backup = backup; }
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    // The page's own column, for the controls the window adds below the backup controls.
    QVBoxLayout* column() const { return m_column; }

    // Shows the settings as they stand, after they were read or changed elsewhere.
    void showSettings();

    // A backup, or a restore when `button` is the restore button; no button backs up too.
    void runBackup(QPushButton* button = nullptr);
    void BitBtn9Click();
    // Waits for a backup that is still running and books it.
    void finishRunningBackup();

signals:
    // A backup or restore started or ended.
    void runningChanged(bool running);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildDirectoryRow();
    QWidget* buildRuleBox();
    QWidget* buildButtons();
    // Shows the threshold edits the chosen automatic backup rule uses.
    void showRuleThresholds();

    VeltranoSettings& m_settings;
    DatabaseBackup* m_backup = nullptr;
    Prompter* m_prompter = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLineEdit* m_directory = nullptr;
    QButtonGroup* m_choices = nullptr;
    QLineEdit* m_contactsAdded = nullptr;
    QLineEdit* m_daysPassed = nullptr;
    QPushButton* m_backupButton = nullptr;
    QPushButton* m_restoreButton = nullptr;
};
