/*
 * Builds a row of auto-raised tool buttons, one for each requested navigator button in the given
 * order, and runs the matching table operation when one is clicked. Each button's icon, tooltip
 * and name suffix come from Looks, indexed by the Button value. Every operation is skipped on an
 * inactive table. A TableError from any operation is logged and followed by a cancel.
 */
#include "TableNavigator.h"

#include "Table.h"
#include "TranslateText.h"
#include "UiLog.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

struct ButtonLook {
    const char* role; // the button's name after the navigator's
    const char* hint;
    QStyle::StandardPixmap icon;
};

// Indexed by Button, so entry i describes enum value i and the order must match the enum: Delete,
// value 5, takes the discard icon.
const ButtonLook Looks[] = {
    {"First", "First record", QStyle::SP_MediaSkipBackward},
    {"Prior", "Prior record", QStyle::SP_MediaSeekBackward},
    {"Next", "Next record", QStyle::SP_MediaSeekForward},
    {"Last", "Last record", QStyle::SP_MediaSkipForward},
    {"Insert", "Insert record", QStyle::SP_FileDialogNewFolder},
    {"Delete", "Delete record", QStyle::SP_DialogDiscardButton},
    {"Edit", "Edit record", QStyle::SP_FileDialogContentsView},
    {"Post", "Post edit", QStyle::SP_DialogApplyButton},
    {"Cancel", "Cancel edit", QStyle::SP_DialogCancelButton},
    {"Refresh", "Refresh data", QStyle::SP_BrowserReload},
};

} // namespace

TableNavigator::TableNavigator(Table& table, const char* objectName, QList<Button> buttons,
                               QWidget* parent)
    : QWidget(parent), m_table(table)
{
    setObjectName(QString::fromLatin1(objectName));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (const Button button : buttons) {
        const ButtonLook& look = Looks[button];
        auto* tool = new QToolButton(this);
        // A navigator named "Nav" gets buttons such as "NavNext".
        tool->setObjectName(QObject::objectName() + QLatin1String(look.role));
        tool->setIcon(style()->standardIcon(look.icon));
        tool->setToolTip(TranslateText(QString::fromUtf8(look.hint)));
        tool->setAutoRaise(true);
        connect(tool, &QToolButton::clicked, this, [this, button] { run(button); });
        row->addWidget(tool);
    }
    // The stretch keeps the buttons packed at the left as the navigator widens.
    row->addStretch(1);
}

void TableNavigator::run(Button button)
{
    if (!m_table.isActive())
        return;
    try {
        switch (button) {
        case First:
            m_table.first();
            break;
        case Prior:
            m_table.prior();
            break;
        case Next:
            m_table.next();
            break;
        case Last:
            m_table.last();
            break;
        case Insert:
            m_table.append();
            break;
        case Delete:
            // While editing, Delete discards the edit instead of deleting. A record is deleted
            // only when no edit is open and the table has one.
            if (m_table.isEditing())
                m_table.cancel();
            else if (!m_table.isEmpty())
                m_table.deleteRecord();
            break;
        case Edit:
            if (!m_table.isEmpty())
                m_table.edit();
            break;
        case Post:
            if (m_table.isEditing())
                m_table.post();
            break;
        case Cancel:
            m_table.cancel();
            break;
        case Refresh:
            // A failed reread is reported through the return value and only logged.
            if (!ReopenTable(m_table))
                qCWarning(lcUi) << "The table" << m_table.name() << "could not be read again";
            break;
        }
    } catch (const TableError& error) {
        qCWarning(lcUi) << "The navigator of" << m_table.name() << "failed:" << error.message();
        // Cancel is called so that an operation that failed midway does not leave an edit or
        // insert open.
        m_table.cancel();
    }
}
