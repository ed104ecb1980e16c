/*
 * Paints contact panels for the list views. Both delegates fill the panel background and draw the
 * contact's cached picture. They find each text by field name, through the MembershipModel's
 * column lookup on the same row. CompletePanelLayout computes the fixed rectangles of a complete
 * panel from its rect, and the complete delegate draws into them. The picture delegate centres a
 * picture box near the top of the panel and puts the name beneath it in one of three styles. Every
 * paint saves and restores the painter, so font and pen changes stay inside one item.
 */
#include "PanelDelegates.h"

#include "MembershipModel.h"
#include "ThumbnailCache.h"
#include "TranslateText.h"

#include <QPainter>

namespace {

const QColor Fuchsia(255, 0, 255);
// The height in pixels of one text line of a complete panel.
constexpr int Line = 15;

QString fieldText(const QModelIndex& index, const char* field)
{
    const auto* model = qobject_cast<const MembershipModel*>(index.model());
    // With another model, or a field that is no column of the view, the text is empty and that
    // place stays blank.
    const int column = model ? model->column(QLatin1String(field)) : -1;
    return column < 0 ? QString() : index.siblingAtColumn(column).data().toString();
}

// The contact's picture centred in the box; nothing while there is none (yet).
void drawPicture(QPainter* painter, const PanelPictures& pictures, const QModelIndex& index,
                 const QRect& box)
{
    // Without a shown callback pictures are always drawn; with one, a false answer hides them.
    if (pictures.shown && !pictures.shown())
        return;
    const QVariant key = index.data(MembershipModel::ContactKeyRole);
    if (key.isNull())
        return;
    // The cache is asked for the picture at the box size. A null image leaves the box empty.
    const QImage image = pictures.cache.picture(key.toInt(), box.size());
    if (image.isNull())
        return;
    // The picture is scaled to fit while keeping its proportions. A 100x50 image in a 50x50 box
    // becomes 50x25, centred in the box.
    QRect target(QPoint(), image.size().scaled(box.size(), Qt::KeepAspectRatio));
    target.moveCenter(box.center());
    painter->drawImage(target, image);
}

void drawPanelBackground(QPainter* painter, const QStyleOptionViewItem& option,
                         const QColor& selected)
{
    const bool current = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, current ? selected : option.palette.color(QPalette::Base));
    painter->setPen(option.palette.color(QPalette::Mid));
    // The rect is shrunk by one pixel so the frame's right and bottom lines fall inside the panel.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
}

} // namespace

CompletePanelLayout::CompletePanelLayout(const QRect& panel)
{
    const int left = panel.left() + 66;
    const int top = panel.top() + 3;
    // The phones keep the right-hand side whole; name, addresses and group share what is left.
    const int phonesLeft = panel.left() + qMax(66 + 60, panel.width() - 186);
    const int textWidth = phonesLeft - left - 6;
    // A 50x50 picture at 8, 8 ends at 58, so the text starts at 66.
    picture = QRect(panel.left() + 8, panel.top() + 8, 50, 50);
    name = QRect(left, top, textWidth, Line);
    email = QRect(left, top + Line, textWidth, Line);
    web = QRect(left, top + 2 * Line, textWidth, Line);
    groupAndDate = QRect(left, top + 3 * Line, textWidth, Line);
    for (int line = 0; line < 4; ++line) {
        // Each phone line has a 50-pixel label, a 2-pixel gap and a 130-pixel number: 182 pixels
        // within the 186 kept.
        phoneLabels[line] = QRect(phonesLeft, top + line * Line, 50, Line);
        phones[line] = QRect(phonesLeft + 52, top + line * Line, 130, Line);
    }
}

CompletePanelDelegate::CompletePanelDelegate(PanelPictures pictures, QObject* parent)
    : QStyledItemDelegate(parent), m_pictures(std::move(pictures))
{
}

void CompletePanelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    painter->save();
    drawPanelBackground(painter, option, Fuchsia);
    const CompletePanelLayout layout(option.rect);
    drawPicture(painter, m_pictures, index, layout.picture);

    // Each text is elided to its rect, so a long value ends in an ellipsis instead of running into
    // its neighbour.
    const auto text = [painter](const QRect& rect, const QString& value) {
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(value, Qt::ElideRight, rect.width()));
    };
    QFont font = option.font;
    painter->setPen(option.palette.color(QPalette::Text));
    font.setBold(true);
    painter->setFont(font);
    text(layout.name, fieldText(index, "Name"));
    font.setBold(false);
    painter->setFont(font);
    // The date is shown whole; the group gets what is left of the line.
    const QString date = fieldText(index, "Date");
    // The date is measured with the regular font already set, the font it is drawn in.
    const int dateWidth = painter->fontMetrics().horizontalAdvance(date);
    painter->drawText(layout.groupAndDate, Qt::AlignRight | Qt::AlignVCenter, date);
    // The group's rect loses the date's width plus a 6-pixel gap.
    text(layout.groupAndDate.adjusted(0, 0, -dateWidth - 6, 0), fieldText(index, "Group"));
    static const char* const labels[] = {"Home:", "Work:", "Mobile:", "Net IP:"};
    static const char* const phones[] = {"PhoneHome", "PhoneWork", "PhoneMobile", "PhoneIP"};
    for (int line = 0; line < 4; ++line) {
        // The labels are translated at each paint, so a language switch shows at the next repaint.
        text(layout.phoneLabels[line], TranslateText(QLatin1String(labels[line])));
        text(layout.phones[line], fieldText(index, phones[line]));
    }
    // The two addresses answer clicks: drawn as links.
    font.setUnderline(true);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Link));
    text(layout.email, fieldText(index, "EmailAddress"));
    text(layout.web, fieldText(index, "WebPageURL"));
    painter->restore();
}

PicturePanelDelegate::PicturePanelDelegate(PanelPictures pictures, const QSize& pictureBox,
                                           NameStyle nameStyle, QObject* parent)
    : QStyledItemDelegate(parent), m_pictures(std::move(pictures)), m_box(pictureBox),
      m_nameStyle(nameStyle)
{
}

QRect PicturePanelDelegate::pictureRect(const QRect& panel) const
{
    QRect box(QPoint(), m_box);
    // The box is centred horizontally on the panel, with its top 5 pixels below the panel's top.
    box.moveCenter(QPoint(panel.center().x(), panel.top() + 5 + m_box.height() / 2));
    return box;
}

void PicturePanelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    painter->save();
    drawPanelBackground(painter, option, option.palette.color(QPalette::Highlight).lighter(160));
    const QRect panel = option.rect;
    const QRect box = pictureRect(panel);
    drawPicture(painter, m_pictures, index, box);

    QFont font = option.font;
    if (m_nameStyle == NameStyle::Small)
        font.setPointSizeF(qMax(5.0, font.pointSizeF() * 0.75));
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    // The name takes the panel's width less 2 pixels on each side, from 2 pixels below the picture
    // down to the panel's bottom.
    const QRect nameRect(panel.left() + 2, box.bottom() + 2, panel.width() - 4,
                         panel.bottom() - box.bottom() - 3);
    const QString name = fieldText(index, "Name");
    if (m_nameStyle == NameStyle::WordWrapped) {
        painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
    } else {
        // Centred and Small both elide the name to one line; only WordWrapped wraps it.
        painter->drawText(
            nameRect, Qt::AlignHCenter | Qt::AlignTop,
            painter->fontMetrics().elidedText(name, Qt::ElideRight, nameRect.width()));
    }
    painter->restore();
}
