#pragma once

#include "Prompter.h"

#include <QList>
#include <QStringList>

// Answers questions from a script and records every text shown, in order.
class ScriptedPrompter : public Prompter {
public:
    QStringList shown;
    QList<bool> answers; // taken from the front; a question with none left answers No
    QStringList fileAnswers; // taken from the front; a dialog with none left is cancelled
    QList<FileDialogRequest> fileRequests;

    void confirmation(const QString& text) override { shown << text; }
    void information(const QString& text) override { shown << text; }
    void error(const QString& text) override { shown << text; }
    bool question(const QString& text) override
    {
        shown << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    QString fileName(const FileDialogRequest& request) override
    {
        fileRequests << request;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
};
