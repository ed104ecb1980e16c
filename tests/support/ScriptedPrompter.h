#pragma once

#include "Prompter.h"

#include <QList>
#include <QStringList>

// Answers questions from a script and records every text shown, in order.
class ScriptedPrompter : public Prompter {
public:
    QStringList shown;
    QList<bool> answers; // taken from the front; a question with none left answers No

    void confirmation(const QString& text) override { shown << text; }
    void information(const QString& text) override { shown << text; }
    void error(const QString& text) override { shown << text; }
    bool question(const QString& text) override
    {
        shown << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};
