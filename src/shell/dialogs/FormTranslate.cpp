/*
 * A modal dialog that serves as the translator question for as long as it exists: the constructor
 * installs Ask and the destructor removes it. Ask shows the English text, runs the dialog and
 * answers the edited text. Accept takes a non-empty trimmed text, the second button copies the
 * original into the edit, and the third switches capture off so that Ask answers nothing.
 */
#include "FormTranslate.h"

#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Enter in the dialog's fields must not press a button.
QPushButton* button(const char* objectName, const char* caption, QWidget* parent)
{
    QPushButton* pushButton = TranslatedButton(objectName, caption, parent);
    pushButton->setAutoDefault(false);
    return pushButton;
}

} // namespace

TFormTranslate::TFormTranslate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_edit(new QLineEdit(this)), m_original(new QLabel(this))
{
    setObjectName(QStringLiteral("FormTranslate"));
    setWindowTitle(TranslateText(QStringLiteral("TRANSLATION")));
    setFixedSize(718, 354);
    m_edit->setObjectName(QStringLiteral("EditTranslation"));
    // Enter in the edit accepts through the same check as the Accept button, since no button is a
    // default.
    connect(m_edit, &QLineEdit::returnPressed, this, &TFormTranslate::ButtonAcceptClick);
    m_original->setObjectName(QStringLiteral("LabelOriginal"));
    m_original->setAlignment(Qt::AlignCenter);
    m_original->setWordWrap(true);
    m_original->setTextFormat(Qt::PlainText);
    QFont large = m_original->font();
    large.setPointSize(16);
    m_original->setFont(large);

    QPushButton* accept = button("ButtonAccept", "Accept Translation", this);
    QPushButton* same = button("ButtonSame", "The same as the original", this);
    QPushButton* noMore = button("ButtonNoMore", "No more translations", this);
    connect(accept, &QPushButton::clicked, this, &TFormTranslate::ButtonAcceptClick);
    connect(same, &QPushButton::clicked, this, &TFormTranslate::ButtonSameClick);
    connect(noMore, &QPushButton::clicked, this, &TFormTranslate::ButtonNoMoreClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(accept);
    buttons->addWidget(same);
    buttons->addWidget(noMore);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_original, 1);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);

    SetTranslatorQuestion(
        [this](const QString& original, const QString& context) { return Ask(original, context); });
}

TFormTranslate::~TFormTranslate()
{
    // Removes the question so that no lookup calls into a destroyed window.
    SetTranslatorQuestion({});
}

std::optional<QString> TFormTranslate::Ask(const QString& original, const QString& context)
{
    setWindowTitle(QStringLiteral("TRANSLATE FROM ENGLISH TO PORTUGUESE (") + context +
                   QLatin1Char(')'));
    m_original->setText(original);
    if (isVisible())
        return std::nullopt; // a lookup made while the translator is busy keeps its English
    // Blocks until the dialog is accepted or rejected; showEvent empties the edit first.
    exec();
    // Nothing is answered after "No more translations" switched capture off, or when the edit is
    // empty.
    if (!TranslationCapture() || m_edit->text().isEmpty())
        return std::nullopt;
    return m_edit->text();
}

void TFormTranslate::ButtonAcceptClick()
{
    // A blank answer is ignored and the dialog stays open.
    m_edit->setText(m_edit->text().trimmed());
    if (!m_edit->text().isEmpty())
        accept();
}

void TFormTranslate::ButtonSameClick()
{
    // Copies the original only; Accept must still be pressed.
    m_edit->setText(m_original->text());
    m_edit->setFocus();
}

void TFormTranslate::ButtonNoMoreClick()
{
    SetTranslationCapture(false);
    reject();
}

void TFormTranslate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each question starts with an empty edit, so an earlier answer never carries over.
    m_edit->clear();
    m_edit->setFocus();
}
