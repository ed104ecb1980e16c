#pragma once

#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>
#include <functional>

class ThumbnailCache;

// Where the parts of a "Complete" panel go, for drawing and for telling what a click hit.
struct CompletePanelLayout {
    explicit CompletePanelLayout(const QRect& panel);
    QRect picture, name, email, web;
    // The group, with the date at the right end of the same line.
    QRect groupAndDate;
    QRect phoneLabels[4], phones[4];
};

// What every picture panel needs: the pictures, and whether pictures are shown at all (not
// while the search found nothing).
struct PanelPictures {
    ThumbnailCache& cache;
    std::function<bool()> shown;
};

// Draws a "Complete" panel: picture, name, e-mail and web addresses, group, date and the four
// labelled phones; the current panel is fuchsia.
class CompletePanelDelegate : public QStyledItemDelegate {
public:
    CompletePanelDelegate(PanelPictures pictures, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    PanelPictures m_pictures;
};

// Draws a picture panel: the picture centred in its box and the name below it.
class PicturePanelDelegate : public QStyledItemDelegate {
public:
    enum class NameStyle { Centred, WordWrapped, Small };
    PicturePanelDelegate(PanelPictures pictures, const QSize& pictureBox, NameStyle nameStyle,
                         QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Where the picture goes in a panel.
    QRect pictureRect(const QRect& panel) const;

private:
    PanelPictures m_pictures;
    QSize m_box;
    NameStyle m_nameStyle;
};
