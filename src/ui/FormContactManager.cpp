#include "FormContactManager.h"

#include "ContactTables.h"

#include <QLabel>

FormContactManager::FormContactManager(ContactTables& tables, QWidget* parent)
    : QMainWindow(parent), m_tables(tables)
{
    setObjectName(QStringLiteral("FormContactManager"));
    setWindowTitle(QStringLiteral("Veltrano Contact Manager"));
    auto* label = new QLabel(
        QStringLiteral("%1 contacts").arg(m_tables.ClientDataSetPhotos.recordCount()), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
}
