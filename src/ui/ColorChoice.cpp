/*
 * Builds a colour chooser from twelve swatches: a row of clickable colour panels with a combo box
 * below listing the same colours. Each panel and each combo item carries its swatch's stored
 * value. A click on a panel, caught by the group's event filter, and a pick in the combo both go
 * through choose, which shows the value in the combo and emits colorChosen. showColor only updates
 * the combo, with its signals blocked.
 */
#include "ColorChoice.h"
#include "WindowColor.h"

#include "TranslateText.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPixmap>

namespace {

struct Swatch {
    const char* objectName;
    const char* name;
    int stored;
};

// In the order of the swatches; the desktop colour is a system colour.
const Swatch swatches[] = {
    {"Panel2", "Yellow", 0x00FFFF},       {"Panel3", "Gray", 0x808080},
    {"Panel4", "Teal", 0x808000},         {"Panel5", "Fuchsia", 0xFF00FF},
    {"Panel6", "Lime", 0x00FF00},         {"Panel7", "Desktop", int(0x80000001)},
    {"Panel8", "Green", 0x008000},        {"Panel9", "Silver", 0xC0C0C0},
    {"Panel10", "Olive", 0x008080},       {"Panel11", "White", 0xFFFFFF},
    {"Panel12", "Money green", 0xC0DCC0}, {"Panel13", "Sky blue", 0xF0CAA6},
};

} // namespace

ColorChoice::ColorChoice(QWidget* parent) : QGroupBox(TranslateText(QStringLiteral("Color")), parent)
{
    setObjectName(QStringLiteral("GroupBoxColors"));
    auto* grid = new QGridLayout(this);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ColorBox1"));
    m_combo->setProperty("tag", 1); // its items are translated with the window
    int index = 0;
    for (const Swatch& swatch : swatches) {
        // WindowColor turns the stored value into the colour painted on the panel and on the combo
        // item's icon.
        const QColor color = WindowColor::fromStored(swatch.stored);
        auto* panel = new QFrame(this);
        panel->setObjectName(QString::fromLatin1(swatch.objectName));
        panel->setFixedSize(24, 24);
        panel->setFrameShape(QFrame::Box);
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, color);
        panel->setPalette(palette);
        panel->setProperty("storedColor", swatch.stored);
        panel->setCursor(Qt::PointingHandCursor);
        panel->installEventFilter(this);
        grid->addWidget(panel, 0, index);
        QPixmap sample(16, 16);
        sample.fill(color);
        m_combo->addItem(QIcon(sample), TranslateText(QString::fromLatin1(swatch.name)),
                         swatch.stored);
        ++index;
    }
    // After the loop, index equals the swatch count, so the combo spans the whole row of panels.
    grid->addWidget(m_combo, 1, 0, 1, index);
    connect(m_combo, &QComboBox::activated, this,
            [this](int item) { choose(m_combo->itemData(item).toInt()); });
}

void ColorChoice::showColor(int storedColor)
{
    const QSignalBlocker blocker(m_combo);
    // findData answers -1 for a value that no swatch stores, which leaves the combo with no
    // current item; the blocker silences the combo's signals meanwhile.
    m_combo->setCurrentIndex(m_combo->findData(storedColor));
}

void ColorChoice::choose(int storedColor)
{
    showColor(storedColor);
    emit colorChosen(storedColor);
}

bool ColorChoice::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant stored = watched->property("storedColor");
        // Only the panels carry storedColor, so other watched objects fall through to the base
        // filter; a release on a panel is consumed.
        if (stored.isValid()) {
            choose(stored.toInt());
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}
