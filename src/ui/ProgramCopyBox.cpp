/*
 * Builds the "Copy Program and Data" group box: a caption line and a "Copy now" button that hands
 * the work to the ProgramCopy set through setProgramCopy.
 */
#include "ProgramCopyBox.h"

#include "ProgramCopy.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProgramCopyBox::ProgramCopyBox(QWidget* parent)
    : QGroupBox(TranslateText(QStringLiteral("Copy Program and Data")), parent)
{
    setObjectName(QStringLiteral("GroupBoxCopyProgram"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        TranslateText(QStringLiteral("To a Hard drive, CD, DVD, Pen USB, Memory card, etc.")), this);
    auto* copyNow = TranslatedButton("BitBtnCopyExeFilesToDirectory", "Copy now", this);
    connect(copyNow, &QPushButton::clicked, this, [this] {
        // m_copy starts null, so a click does nothing until setProgramCopy has given a copier.
        if (m_copy)
            m_copy->copyProgramAndData();
    });
    layout->addWidget(label);
    layout->addWidget(copyNow, 0, Qt::AlignLeft);
}
