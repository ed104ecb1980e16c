/*
 * Builds a hidden panel with four import counters and a stop button, and swaps it in for the main
 * window's pages during a bulk import. BeginImportPanel and EndImportPanel work as a pair: Begin
 * hides the listed widgets that are visible, borrows the picture widget and records where it sat,
 * and End puts both back and passes the summary request to PictureImport. The counters are read
 * from PictureImport only when showCounts is called.
 */
#include "ImportPanel.h"

#include "PictureImport.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

ImportPanel::ImportPanel(PictureImport& pictures, QWidget* parent)
    : QWidget(parent), m_pictures(pictures)
{
    setObjectName(QStringLiteral("PanelImport"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* counts = new QGridLayout;
    // Each counter is a right-aligned caption in column 0 and a bold value, six points larger than
    // the label's default font, in column 1 of the given row.
    const auto addCount = [&](int row, const char* caption, const char* name) {
        auto* label = new QLabel(TranslateText(QString::fromUtf8(caption)), this);
        auto* value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QString::fromLatin1(name));
        QFont big = value->font();
        big.setPointSize(big.pointSize() + 6);
        big.setBold(true);
        value->setFont(big);
        counts->addWidget(label, row, 0, Qt::AlignRight);
        counts->addWidget(value, row, 1);
        return value;
    };
    m_scanned = addCount(0, "Scanned", "LabelScanned");
    m_imported = addCount(1, "Imported", "LabelImported");
    m_invalid = addCount(2, "Invalid", "LabelInvalid");
    m_existing = addCount(3, "Existing", "LabelExisting");
    layout->addLayout(counts);
    layout->addSpacing(12);
    m_stop = TranslatedButton("BitBtnStopImport", "S T O P", this);
    m_stop->setMinimumWidth(200);
    // Stop only asks PictureImport to stop; the panel stays up until EndImportPanel is called.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_pictures.requestStop(); });
    layout->addWidget(m_stop, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    hide();
}

void ImportPanel::showCounts()
{
    m_scanned->setNum(m_pictures.ScannedCount);
    m_imported->setNum(m_pictures.importedCount());
    m_invalid->setNum(m_pictures.InvalidCount);
    m_existing->setNum(m_pictures.ExistingCount);
}

void ImportPanel::BeginImportPanel()
{
    m_pictures.BeginImportPanel();
    showCounts();
    m_hidden.clear();
    // Only widgets that are visible now are hidden and remembered, so EndImportPanel shows those
    // again and leaves any that were already hidden as they were.
    for (QWidget* widget : hiddenWhileImporting)
        if (widget->isVisible()) {
            widget->hide();
            m_hidden.push_back(widget);
        }
    m_stop->setEnabled(true);
    if (picture) {
        // The picture being imported shows on the panel meanwhile.
        m_pictureHome = {picture->parentWidget()};
        // The grid cell, spans and alignment are saved only when the parent uses a QGridLayout;
        // otherwise only the parent is kept, and the picture goes back to it without a layout
        // cell.
        if (auto* grid = qobject_cast<QGridLayout*>(m_pictureHome.parent->layout())) {
            const int index = grid->indexOf(picture);
            grid->getItemPosition(index, &m_pictureHome.row, &m_pictureHome.column,
                                  &m_pictureHome.rowSpan, &m_pictureHome.columnSpan);
            m_pictureHome.alignment = grid->itemAt(index)->alignment();
        }
        picture->setParent(this);
        // Index 0 puts the picture above the first stretch, at the top of the panel's column; the
        // cast relies on the QVBoxLayout created in the constructor.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, picture, 0, Qt::AlignHCenter);
        picture->show();
    }
    show();
    emit viewsDetachWanted();
    repaint();
}

QString ImportPanel::EndImportPanel(bool summary)
{
    emit searchListsRefreshWanted();
    // Skipped when no home was recorded; clearing the home afterwards keeps a second call from
    // moving the picture again.
    if (picture && m_pictureHome.parent) {
        layout()->removeWidget(picture);
        picture->setParent(m_pictureHome.parent);
        if (auto* grid = qobject_cast<QGridLayout*>(m_pictureHome.parent->layout()))
            grid->addWidget(picture, m_pictureHome.row, m_pictureHome.column,
                            m_pictureHome.rowSpan, m_pictureHome.columnSpan,
                            m_pictureHome.alignment);
        picture->show();
        m_pictureHome = {};
    }
    hide();
    for (QWidget* widget : m_hidden)
        widget->show();
    m_hidden.clear();
    emit viewsAttachWanted();
    // Passes TranslateText along so that PictureImport can translate the summary it builds.
    return m_pictures.EndImportPanel(summary, [](const QString& text) { return TranslateText(text); });
}
